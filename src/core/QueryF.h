#pragma once
#include "KayipKayit.h"
#include "KorDataSet.h"
#include "Orj.h"

#include <utility>

class QAction;
class QFormLayout;
class QGroupBox;
class QPushButton;
class QToolButton;
class TDM;
class TKorFieldLink;

// The base of every screen that edits one row of one table. Its query borrows the rules
// of the data module's template for the table; the screen opens the row new, for a
// change or as a copy, saves it with a key from the data module and closes or stays.
class TFormQueryF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormQueryF(QWidget* parent = nullptr, TKorDM* dm = nullptr);  // nullptr: the application's data module
  ~TFormQueryF() override;

  QWidget* Panel1 = nullptr;       // the bottom bar
  QGroupBox* GroupBox1 = nullptr;  // the derived screen's editors go here
  QAction* ActionIlkKayit = nullptr;
  QAction* ActionKaydet = nullptr;
  QAction* ActionVazgec = nullptr;
  QAction* ActionYardim = nullptr;
  QAction* ActionOncekiKayit = nullptr;
  QAction* ActionSonrakiKayit = nullptr;
  QAction* ActionSonKayit = nullptr;
  QAction* ActionUygula = nullptr;
  TKorQuery QueryF;
  TKorFieldLink* QueryFSrc = nullptr;  // binds the editors to QueryF
  QPushButton* BtnKaydet = nullptr;
  QPushButton* BtnVazgec = nullptr;
  QToolButton* SpeedButton1 = nullptr;

  int TableCode = -1;
  QString TableName;
  QString KeyFieldName;
  int SonKayitRef = -1;
  int KopyaKayitRef = -1;
  bool CloseAfterSave = true;
  bool CloseRequested = false;  // a failed open asked the screen to close

  TKorDM* Dm() const { return m_dm; }

  // Borrows the template's connection and its five rule events for QueryF; TableName
  // receives the template's table.
  void QueryEsitle(const TKorQuery& Orijinal);
  // The head of an edit screen of one table: QueryF reads every column of Tablo with the
  // rules of its template (the data module's member Sablon, when the screen's data module
  // is the application's kind), TableName is Tablo and the key REF.
  void TabloyaBagla(const QString& Tablo, TKorTable TDM::*Sablon);
  // Two columns of labelled boxes side by side in the edit group, the left one first.
  std::pair<QFormLayout*, QFormLayout*> IkiSutun();

  void YeniKayitAc();
  bool KayitDegistir(int Ref);
  // Sartlar is composed by the program; values it names (":NAME") travel in Params.
  bool KayitDegistir(const QString& Sartlar, bool YoksaYeniAc, const TParams& Params = {});
  bool KayitKopyala(int Ref);
  bool KayitKopyala(const QString& Sartlar, bool YoksaYeniAc, const TParams& Params = {});

  // The open row shown and nothing more, until the screen opens a row again: what is typed
  // is never saved (a save says so), for a list's "Göster" and a screen showing another
  // screen's row. Without it a row shown after QueryF.Cancel() goes into edit as one types.
  void SadeceGoster();
  bool SadeceGosteriliyor() const { return m_sadeceGoster; }

  // The screen whose right a save here takes (a settings screen names its own class): a user
  // without it (TFormAnaMenu::EkranHakki: the menu right, a manager always) is told and
  // nothing is stored, whichever screen or key opened this one. Empty: its openers decide.
  QString KaydetmeHakki;
  // The user may store here (KaydetmeHakki); otherwise told why, and false.
  bool KaydetmeIzni();

  // Save and close (or stay when CloseAfterSave is false); true when saved.
  virtual bool ActionKaydetExecute();
  bool ActionUygulaExecute();
  void ActionVazgecExecute();
  void reject() override;

  virtual void FormShow();

  // The row holds a value that differs from the row as the screen opened it (with what the
  // screen itself filled in on showing) or last saved it, what is typed in a box included.
  bool DegisiklikVar() override;

protected:
  void showEvent(QShowEvent* e) override;
  void UpdateActions();

  // A new row posted but not stored (or not known to be): opened again with the values the
  // user typed, all but the field freshKey (a key the screen gave, -1: none), without the
  // server, which may still be away.
  void TakeBackTyped(const QVariantList& typed, int freshKey);
  // A new row whose commit's answer was lost, looked for by key; forgotten when the screen
  // opens another row.
  TKayipKayit m_kayip;

private:
  // The row as opened: taken at once when the screen is on view, else when it is shown.
  void AcilisAl();
  QVariantList m_acilis;
  bool m_acilisBekliyor = false;
  bool m_keyGiven = false;  // the new row carries the key this screen gave it
  bool m_sadeceGoster = false;
  void RequestClose();
  // After a commit whose answer was lost: reads the new row back by its key on the new
  // session and tells the user which it is. True when it was stored; otherwise the row
  // comes back as typed.
  bool SavedAfterLoss(const QVariantList& typed, int freshKey);
  void OpenRows(const QString& where, const TParams& params);
  TKorDM* m_dm;
};
