#pragma once
// Opening a document (data sheet, control file, waveform file, recording) or another file the
// program reads whole (the VISA configuration) for reading. Only a regular file opens: a FIFO would
// block the open or the read for good, a device may never end, a directory has nothing to read.
// Nothing here blocks, whatever the path names.
#include <QFile>
#include <QString>

// Opens path into file with mode (ReadOnly, optionally Unbuffered). False, with the reason in why
// (the system's text, or that it is no regular file), when it is not a regular file or cannot be
// opened.
bool OpenDocumentFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString& why);
