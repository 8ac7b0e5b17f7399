#pragma once
// The replay window's button pictures, drawn in code into 16 x 16 images (the window makes icons
// of them): the transport looks of the image list, the tool strip's pictures, text symbols.
#include <QImage>
#include <QString>

namespace ReplayIcons {

// A picture of the image list by its number (Replay::Image): the replay, pause and stop looks
// (down looks green, up looks dark), the loop look, the single-replay looks.
QImage TransportPicture(int n);
// The tool strip's pictures: 'O' open, 'B' bitmap, 'P' print, 'V' preview, 'C' colour, 'M'
// black and white.
QImage ToolPicture(char kind);
// A short text centred in bold.
QImage SymbolPicture(const QString& text);

} // namespace ReplayIcons
