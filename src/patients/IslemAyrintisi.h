#pragma once
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class TDM;
class TKorDataSet;
class TFrameMuayeneBilgisi;

// "İşlem Ayrıntısı": the admission's service lines with their MEDULA state and message, on
// the same line data set as "&Muayene Bilgisi". A line is sent to MEDULA or deleted there
// through the MEDULA transfer screen driven as an engine; planned sessions are marked done;
// the selected lines' state is set by hand; the patient's report number is copied into the
// lines that need it; radiology lines open their images and report.
class TFrameIslemAyrintisi : public QWidget {
  Q_OBJECT
public:
  TFrameIslemAyrintisi(QWidget* parent, TDM& DM, TFrameMuayeneBilgisi& Muayene);
  ~TFrameIslemAyrintisi() override;

  // The record's admission and patient rows (neither owned); the patient is reopened to
  // read its report number. Baglan reads the department and doctor names its grid shows;
  // Oku false leaves them to the record, which hands the names it read (Adlar).
  void Baglan(TKorDataSet* HstKabul, TKorDataSet* Kimlik, bool Oku = true);
  void Adlar(const QHash<int, QString>& Bolumler, const QHash<int, QString>& Personel);
  // The patient's name as the record shows it (name and surname boxes joined by a blank).
  std::function<QString()> HastaAdi;

  QTableView* GridAyrinti = nullptr;  // cxGridDBTableViewAyrinti
  QLabel* LabelAltBilgi = nullptr;
  QMenu* PopupMenuHizmetDurum = nullptr;
  QMenu* PopupMenuAHizmet = nullptr;
  QToolButton* ButtonTamamiYapildi = nullptr;

  QAction* ActionHizmetAyrinti = nullptr;
  QAction* ActionHizmetSil2 = nullptr;
  QAction* ActionHizmetGonder = nullptr;
  QAction* ActionMeduladanSil = nullptr;
  QAction* ActionIslemYapildi = nullptr;
  QAction* ActionTamamiYapildi = nullptr;
  QAction* ActionRaporNoIsle = nullptr;
  QAction* ActionMSVSDetay = nullptr;
  QAction* ActionHizmetYukle = nullptr;
  QAction* ActionDicomViewer = nullptr;
  QAction* ActionRadyolojiRaporAc = nullptr;
  QAction* ActionHizmetSil = nullptr;  // the context menu's "Sil": does nothing

  void ActionHizmetGonderExecute();
  void ActionMeduladanSilExecute();
  void ActionIslemYapildiExecute();
  // Durum: the new MEDULA state of the selected lines (one selected row: every line).
  void ActionTamamiYapildiExecute(int Durum);
  void ActionRaporNoIsleExecute();
  void ActionDicomViewerExecute();
  void ActionRadyolojiRaporAcExecute();
  void ActionMSVSDetayExecute();
  // The radiology actions follow the current line's class.
  void PopupMenuAHizmetPopup();
  // The grid's column layout of the current user: read when the grid first shows with its
  // lines, and saved only once read (a tab never shown leaves the stored layout as it is).
  void DuzenYukle();
  void DuzenKaydet();

signals:
  void SatirlarDegisti();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void MotorCalistir(bool Iptal);
  bool SatirVar() const;
  void AltBilgi();
  struct Impl;
  std::unique_ptr<Impl> d;
};
