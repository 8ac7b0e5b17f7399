#pragma once
// The status-bar text of a serial-port event; none for data received (2) and send buffer low (1).
#include <QString>
#include <optional>

std::optional<QString> CommEventText(int code);
