#pragma once
// The seven pictures of the Data Browser's nodes, 16 x 16 pixels, numbered 1 to 7: 1 the root (a
// sun), 2 a data sheet (a tray of papers), 3 waveform, 4 measurement, 5 data, 6 record replay and
// 7 memory waveform documents.
#include <QIcon>
#include <QImage>

QImage NodePictureImage(int image);
// The picture as an icon; an empty icon for a number outside 1 to 7.
QIcon NodePicture(int image);
