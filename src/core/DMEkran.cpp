#include "DMEkran.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorGridHeader.h"
#include "KorLauncher.h"

#include <QFileInfo>
#include <QHeaderView>

void SaveGridToField(TDM& Dm, QHeaderView* AView, const QString& AName)
{
  // Taken while the grid has its columns (or as its header kept them when its rows were
  // closed first): a header of no columns would be stored over the user's layout.
  const QByteArray duzen = KorSutunDuzeni(AView);
  if (duzen.isEmpty() || KorSutunDuzeniSayisi(duzen) == 0)
    return;
  Dm.GridDuzeniKaydet(AName, duzen);
}

void RestoreGridFromField(TDM& Dm, QHeaderView* AView, const QString& AName)
{
  const std::optional<QByteArray> state = Dm.GridDuzeni(AName);
  if (!state)
    return;  // the grid keeps its designed layout
  // A layout of no columns (one stored from a closed grid) or of another set of columns is
  // none: the design stays.
  if (KorSutunDuzeniUyar(AView, *state) && !AView->restoreState(*state))
    throw EKorError(QStringLiteral("\"%1\" tablosunun kayıtlı düzeni okunamadı.").arg(AName));
}

void ViewDicom(const QString& HastaAdi, const QString& AAccessionNo)
{
  const QString viewer = CurrentParam.DicomViewer;
  if (viewer.isEmpty())
    throw EKorError(QStringLiteral("\"Program Ayarları > Diğer > DICOM Göstericisi\" ayarı girilmemiş."));
  if (!QFileInfo::exists(viewer))
    throw EKorError(QStringLiteral("\"Program Ayarları > Diğer > DICOM Göstericisi\" ayarından girilen gösterici (%1) bulunamadı.")
                        .arg(viewer));
  // Started directly: the patient's name is one argument however many words it has.
  Launcher().StartDetached(viewer, {CurrentParam.PACS_ServerIp, QString::number(CurrentParam.PACS_ServerPort), HastaAdi,
                                    AAccessionNo});
}
