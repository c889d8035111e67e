#pragma once
#include "KorDataSet.h"
#include "Orj.h"

#include <QKeySequence>
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolBar;
class TDM;
class TFormQueryF;
class TKorDataModel;
class TKorGroupModel;
class TKorSortModel;

using TSelectedRefList = QList<int>;

// The older base of the list screens: a grid over one query with actions to add,
// change, delete, cancel, copy and select rows through the list's edit screen, the
// record history and a grid layout remembered per user. The derived list gives the
// query's SQL, TableName and the edit screen FormF. With ActionKayitSec visible the
// list is a picker: exec() gives 1 with the chosen row current, 2 when cancelled.
class TFormQueryG : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormQueryG(QWidget* parent = nullptr, TDM* dm = nullptr);  // nullptr: the application's data module
  ~TFormQueryG() override;

  QWidget* Panel1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QTableView* DBGrid = nullptr;
  QWidget* CoolBar1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QWidget* PanelFilter = nullptr;  // hidden; derived lists put their filters here
  QAction* ActionKayitEkle = nullptr;
  QAction* ActionKayitDegistir = nullptr;
  QAction* ActionKayitSil = nullptr;
  QAction* ActionKayitSec = nullptr;
  QAction* ActionKayitKopyala = nullptr;
  QAction* ActionYenile = nullptr;
  QAction* ActionKayitIptal = nullptr;
  QAction* ActionHistory = nullptr;
  QAction* ActionPrintGrid = nullptr;
  QAction* ActionRestoreGrid = nullptr;
  QAction* ActionSQLGoster = nullptr;

  TKorQuery QueryG;
  TKorDataModel* QueryGSrc = nullptr;
  // The grid shows QueryGSrc through this: the user's sort by a column header (Turkish
  // order, upper and lower case alike) without reading the rows again.
  TKorSortModel* QueryGSort = nullptr;
  // ... and then through this: the rows in groups with their footers (Grupla).
  TKorGroupModel* QueryGGroup = nullptr;

  QDateTime SonTusaBasma;
  bool IlkYukleme = false;
  TFormQueryF* FormF = nullptr;  // the list's edit screen; the derived list creates it
  bool AutoOpenOnShow = true;
  bool SaveGridSettingsOnClose = true;  // the columns' layout is stored when the list goes
  QString OriginalQuery;
  QString BaslangicSartlari;
  QString EkSartlar;
  QString Siralama;
  QString TableName;
  QString KeyFieldName = QStringLiteral("REF");

  TDM* Dm() const { return m_dm; }

  // Who may change the list's rows from here (a picker's list, the design chooser): when set,
  // every editing action of the base and the edit screen's save ask it before anything is
  // stored, and a refusal tells the user DuzenlemeHakkiYok and stores nothing. Unset: whoever
  // reaches the list (the main window's menu rights decide who does).
  std::function<bool()> DuzenlemeHakki;
  QString DuzenlemeHakkiYok;
  // The user may change the rows here; otherwise tells why (when Soyle) and gives false.
  bool DuzenlemeIzni(bool Soyle = true) const;
  // Hides and disables the list's own actions but those that only read (OkumaEylemleri): what
  // a user without the right sees. The right itself is DuzenlemeHakki's.
  void DuzenlemeEylemleriniKapat();
  // The list actions that change no row: choosing, searching, refreshing, printing, viewing.
  static const QStringList& OkumaEylemleri();
  // The designed query is taken, the start condition decided and the stored layout
  // read; runs once, at the first show or the first KapatAc.
  void ListeHazirla();

  virtual void KapatAc(bool KapaliysaAc);
  void UpdateInfo();  // only while the status bar is shown
  // A short message over the screen ("Kayıt eklendi!") that goes by itself after WaitMessageMs.
  void WaitMessage(const QString& MessageStr);
  static int WaitMessageMs;  // how long the short message stays
  // Clears the grid's sort, then sorts by each named field that has a column, in the
  // order given ("KOD;ADI~DESC"): ascending, or descending for a name ending in "~DESC".
  void Sirala(const QString& FieldNames1);
  void KucukIkonlar();
  // The grid's rows in groups by a field, each group closed by a footer with the totals of
  // the total fields, the list's totals at the end; an empty field and no total fields:
  // plain rows. Kept across reopenings; fields the query lacks are left out.
  void Grupla(const QString& GrupAlani, const QStringList& ToplamAlanlari = {});
  QString GrupAlani() const { return m_grupAlani; }
  // The grid's row of a row of QueryG and back (the grid may be sorted and grouped; a group
  // or footer row has no row of QueryG: -1).
  int GridRow(int dataRow) const;
  int DataRow(int gridRow) const;
  // What the user has typed into the grid's incremental search (empty: none).
  QString AramaMetni() const { return m_arama; }
  TSelectedRefList SelectedRefList() const;
  QString SelectedRefListStr() const;
  // The key of the current row, -1 when there is none.
  int CurrentRef() const;
  bool LocateRef(int ref);

  QString SettingsRegistryPath() const;  // the grid layout's key of the logged-in user

  virtual void ActionKayitEkleExecute();
  virtual void ActionKayitDegistirExecute();
  virtual void ActionKayitSilExecute();
  virtual void ActionKayitIptalExecute();
  virtual void ActionKayitKopyalaExecute();
  virtual void ActionKayitSecExecute();
  virtual void ActionYenileExecute();
  virtual void ActionHistoryExecute();
  virtual void ActionPrintGridExecute();
  // Prints a grid as it is shown, through the list printing screen.
  static void PrintGrid(QWidget* owner, QObject* grid);
  virtual void ActionRestoreGridExecute();
  virtual void ActionSQLGosterExecute();
  void DBGridDblClick();

  void SaveGridLayout();
  void reject() override;
  // A push button of the filter panel, captioned as the action it presses.
  QPushButton* FiltreDugmesi(QAction* Action, const char* Name);
  // The text of one panel of the status bar (0, 1, 2 from the left); nothing for a panel
  // it does not have.
  void DurumPaneliYaz(int Panel, const QString& Metin);

protected:
  void ListeModelleriniBirak();  // undoes what the screen tied to the models, before they reset
  void FormCreate() override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  // The start condition a list has before the derived list changes it.
  virtual QString VarsayilanBaslangicSarti() const;
  // Closes the query, gives it the text, reopens it when asked and moves to the key
  // (-1: the first row); the stored layout is read at the first opening.
  void Yeniden(const QString& sql, bool reopen, int ref);
  // "Değiştir" that comes back to the row it changed, for a list that reads its rows again
  // after a change.
  void DegistirVeSatiraDon();
  // Yeniden for a text that carries a typed condition (OzelSart): a reopening then reads
  // inside a read-only transaction under the conditions' reading role (KorSaltOkunurAc).
  void YenidenOzelSartli(const QString& sql, bool reopen, int ref, bool OzelSart);
  // "Yenile" of a list whose start condition Sart builds from its boxes (raising on a refused
  // box or typed condition): the rows are read again (KapatAc) with the wait cursor and
  // IlkYukleme on; a refusal closes the list and is told, named by OzelSartAdi when a typed
  // condition (OzelSart, read after Sart ran) was given. Sonra runs either way before the
  // message, with whether the rows were read.
  void SartlaYenile(const std::function<QString()>& Sart, const QString& OzelSart, const QString& OzelSartAdi,
                    const std::function<void(bool Okundu)>& Sonra);
  void OpenOneRow(TKorQuery& q, int ref);
  // The key the grid moves to when the current row goes: the next row it shows, else the
  // one before (group and footer rows passed over); -1 when there is none.
  int KomsuRef() const;
  // The copy action on the modal edit screen: a new row filled from the current one; after
  // a save, KopyaKaydedildi with the new key.
  void KopyaAc();
  virtual void KopyaKaydedildi(int YeniRef);
  bool Usable(const QAction* a) const { return a->isEnabled() && a->isVisible(); }
  // The list's edit screen is open: its actions do not run again until it is closed.
  bool EditEkraniAcik() const;
  // A named action of the list with its caption, hint, shortcut (for the list's own
  // controls) and style icon (a QStyle::StandardPixmap; -1: none).
  static QAction* MakeAction(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                             const QKeySequence& sc = {}, int icon = -1);
  QString RegistryRoot = QStringLiteral("Software/Lumarix/Tibrova/GridSettings/");

private:
  void RestoreGridLayout(const QString& key);
  void RemoveCaptionlessColumns();
  // The next row, from the current one on, whose text in the search column begins with
  // the text (Turkish upper and lower case alike); false when there is none.
  bool AramaBul(const QString& text);
  int AramaSutunu() const;
  void SetBarIcons(QToolBar* bar) const;
  void GrupUygula();
  void GrupSatirlari();
  QString m_grupAlani;
  QStringList m_toplamAlanlari;
  QString m_arama;
  bool m_kucukIkon = false;
  QString KayitIptalHatasi(const QString& message) const;
  TDM* m_dm;
  bool m_prepared = false;
  bool m_layoutRead = false;
  bool m_hasKayitDurum = false;
};
