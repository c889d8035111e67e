#pragma once
#include "KorDataSet.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

// Routines that reach outside the database: downloads, handing a mail to the desktop's
// mail program, JPEG pictures in blob fields and small questions about the workstation.

// Downloads a URL into a file (an existing one is overwritten). True when the whole body
// arrived; on a network, TLS or HTTP failure the partial file is removed and the result
// is false. Certificate errors are never ignored. A file that cannot be written raises. It waits
// in the framework's own wait (KorPompa.h): no user input gets through meanwhile.
bool GetInetFile(const QString& fileURL, const QString& FileName, int timeoutMs = 120000);

// Hands a mail to the desktop's mail program (xdg-email, started directly with its
// arguments) for the user to send. Mail is a list of name=value lines: "to", "to1",
// "to2" ..., "bcc1" ..., "attachment0", "attachment1" ..., "subject", "body". Returns 0
// when the mail program took it; otherwise says so and returns 1.
quint32 SendEMailWithMapi(QWidget* Handle, const QStringList& Mail);
// The arguments given to the mail program for a mail description.
QStringList MailProgramArguments(const QStringList& Mail);

// Stores a picture (the bytes of any format Qt reads) in a blob field as JPEG, shrunk to
// fit NewWidth x NewHeight when it is larger: StretchType 1 and 3 always shrink such a
// picture, 2 only when it is also smaller than the box in one dimension, others never.
// A JPEG that is not shrunk is stored unchanged; an empty picture empties the field.
void StoreJpegImageToBlobField(const QByteArray& Picture, TKorField BlobField1, quint8 StretchType, int NewWidth,
                               int NewHeight);
void StoreJpegImageToBlobField(const QImage& Image1, TKorField BlobField1, quint8 StretchType, int NewWidth,
                               int NewHeight);
// The picture of a JPEG blob; a null image for an empty blob. Raises when it is not one.
QImage GetJpegImageFromBlobField(TKorField BlobField1);

QString GetComputerName();
QString GetTempDirectory();  // with its trailing "/"
// The hardware address of this workstation's first active network adapter as
// "xx-xx-xx-xx-xx-xx"; empty when it has none or PCName is another computer.
QString GetMACAddress(const QString& PCName = {});
bool IsRemoteSession();
bool ShiftPressed();
bool CtrlPressed();
qint64 GetFileSize(const QString& AFileName);  // -1 when the file does not exist

// Call first in every program's main(): names the local time zone once (TZ) when the
// environment names none. Without TZ the C library checks the zone file again on every
// local-time conversion, and Qt converts on every date and time it reads from the server.
void KorSetProcessTimeZone();
