#pragma once
// The pictures of a document window's refresh button (22 x 22): a turning arrow to refresh, a stop
// square while a continuous refresh runs; the hovered form (QIcon::Active) is brighter.
#include <QIcon>

QIcon RefreshButtonIcon(bool stop);
