#pragma once
#include "QueryG.h"

#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

// Condition cleaning of the list's WHERE parts: "1 = 1" written "1=1", trimmed, a lone
// "(1=1)" or "1=1" made empty, every "(1=1) AND" and "AND (1=1)" removed (any case).
QString KosulTemizle(const QString& Kosul);
// The list's WHERE text from the start condition, the search condition and the extra
// condition. The extra condition may carry its connector: ending in "OR"/"AND" or
// beginning with "OR "/"AND " joins it by that word (cut from it); otherwise by AND.
QString KosulBirlestir(const QString& BaslangicSartlari, const QString& EkKosullar2, const QString& EkSartlar);
// Letters typed into the box become Turkish capitals ("i" is "İ", "ı" is "I"): search boxes
// and upper-case code boxes.
void TurkceBuyukHarfKutusu(QLineEdit* Kutu);

// The newer base of the list screens. Beside the older base's duties: the edit screen is
// found in the screen registry by name, rows can be edited in tabs of the list itself, a
// search box filters over AramaAlanlari after a typing pause, the rows read are limited to
// DB_MaxRecords unless the user asks for all, several selected rows are deleted at once,
// and an administrator can re-save every listed row through its edit screen.
class TFormQueryG_V11 : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormQueryG_V11(QWidget* parent = nullptr, TDM* dm = nullptr);
  ~TFormQueryG_V11() override;

  QTabWidget* cxPageControlForms = nullptr;
  QWidget* cxTabSheetListe = nullptr;
  QLabel* LabelArama = nullptr;
  QLineEdit* EditArama = nullptr;
  QPushButton* ButtonBul = nullptr;
  QPushButton* ButtonBulTamami = nullptr;
  QPushButton* ButtonTemizle = nullptr;
  QWidget* PanelBaslangicKosullari = nullptr;
  QLabel* LabelBaslangicKosullari = nullptr;
  QToolButton* LabelBaslangicKosullari2 = nullptr;
  QMenu* PopupMenuYonetimsel = nullptr;
  QTimer* TimerArama = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionDegistirKaydet = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionBulTamami = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionKayitGecmis = nullptr;
  QAction* ActionKayitGoster = nullptr;

  bool SekmeliGosterim = false;
  QStringList AramaAlanlari;
  QString FormFClass;  // the edit screen's registered class; found by name when empty
  // The edit screen is made when a row is first added or opened, not at the first showing: for
  // a list that seldom opens one (a tab of another screen, made at each of its openings).
  bool EditScreenWhenNeeded = false;
  int DB_MaxRecords = 50;
  int ShiftMaxRecords = 0;  // the limit of a search with Shift held (0: none)
  QString EkKosullar2;      // the search condition
  int TableCode = -1;
  int AramaBeklemesi = 500;
  // Whether Shift is held as a search starts (it lifts the row limit); tests replace it.
  static std::function<bool()> ShiftBasili;

  // Rebuilds and reopens the query, then moves to the key (-1: keep the current row).
  void KapatAc(bool KapaliysaAc, int SonKayitRef);
  void KapatAc(bool KapaliysaAc) override { KapatAc(KapaliysaAc, -1); }

  // The edit screen's class: the one set, else this class's name with its last letter "F".
  QString EditScreenClass() const;
  // Opens a row (key >= 1), a new row (-1) or a copy of the current row (-2) in a tab.
  void SekmedeAc(int Ref, QAction* Action);
  int SekmeSayisi() const;  // the tabs besides "Liste"

  // Options of a derived list: items of Satirlar from IlkDeger to SonDeger (tag = index)
  // under the button's drop-down menu and / or the menu item.
  void MenuSecenekYukle(QToolButton* AToolButton, QAction* AMenuItem, const QStringList& Satirlar, int IlkDeger,
                        int SonDeger);
  // While the handler of such a button or menu item runs for a chosen item: the item's tag;
  // -1 when the button itself was pressed.
  int SecilenTag() const { return m_secilenTag; }
  void KucukIkonlar();
  QString SQLGosterMetni() const;  // the text "SQL Göster" shows
  bool DegistirKaydetCalisiyor() const { return m_walking; }

  virtual void ActionBulExecute(bool Tamami = false);
  void ActionTemizleExecute();
  void ActionKayitEkleExecute() override;
  void ActionKayitDegistirExecute() override;
  void ActionKayitSilExecute() override;
  void ActionKayitKopyalaExecute() override;
  // As a picker an empty list keeps the screen open: there is nothing to hand back.
  void ActionKayitSecExecute() override;
  void ActionYenileExecute() override;
  void ActionSQLGosterExecute() override;
  void ActionDegistirKaydetExecute();

protected:
  // The search a list's own typing pause starts: none while one runs (Araniyor), a failure told.
  void BeklemeAramasi(bool Araniyor);
  // Lives for the run of such a search: Araniyor is set meanwhile; at its end the pause's tick
  // (Tik) stops and the last key is forgotten.
  class TYazilanArama {
  public:
    TYazilanArama(TFormQueryG_V11& Liste, bool& Araniyor, QTimer* Tik);
    ~TYazilanArama();
    TYazilanArama(const TYazilanArama&) = delete;
    TYazilanArama& operator=(const TYazilanArama&) = delete;

  private:
    TFormQueryG_V11& m_liste;
    bool& m_araniyor;
    QTimer* m_tik;
  };
  // Runs after an edit screen was created in a tab, with the action that opened it.
  virtual void FormFAfterCreate(TFormQueryF* Sender, QAction* Action);
  void FormCreate() override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  QString VarsayilanBaslangicSarti() const override;
  void KopyaKaydedildi(int YeniRef) override;

private:
  void Degistir(QAction* requester);
  bool DeleteOne(int ref);  // false when refused (told)
  bool ViewOnly(QAction* requester) const;
  TFormQueryF* CreateEditScreen();
  bool m_created = false;
  bool m_walking = false;
  int m_secilenTag = -1;
  // Runs the handler of a button or menu item for the chosen item's tag.
  void SecenekCalistir(int Tag, const std::function<void()>& Handler);
  bool m_stopWalk = false;
  int m_limit = 0;  // the limit of the coming search (0: none)
};
