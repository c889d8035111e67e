#pragma once
#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QFrame;
class QLayout;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TKorDM;
class TKorDataSet;

// The base of every screen: remembered position, size and state per screen, Enter as
// Tab, Ctrl with plus/minus or the wheel zooms, a print command, embedding into another
// screen's panel and a small progress window for long work on the interface thread.
class TFormOrj : public QDialog {
  Q_OBJECT
public:
  explicit TFormOrj(QWidget* parent = nullptr);
  ~TFormOrj() override;

  // Where layouts are kept (the current user's settings).
  static QString LayoutKey(const QString& screenName);

  bool EnterAsTab = true;
  QAction* ActionFormuYazdir = nullptr;  // "Formu Yazdır"

  // Creates a screen inside a panel of another screen: no border, fills the panel.
  template <class T, class... Args>
  static T* EmbedForm(QWidget* AParent, T*& Reference, Args&&... args)
  {
    Reference = nullptr;
    T* f = new T(std::forward<Args>(args)...);
    try {
      Embed(f, AParent);
    } catch (...) {
      delete f;
      throw;
    }
    Reference = f;
    return f;
  }
  static void Embed(TFormOrj* form, QWidget* AParent);

  // An action of the screen, found by its name, with its hint; its shortcut works wherever
  // the focus is inside the screen.
  static QAction* NewAction(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                            const QKeySequence& shortcut = {});
  // The top of a screen: its own layout without margins or spacing, holding the panel
  // "CoolBar1" with the tool bar "ToolBar1" (captions under the icons); the layout comes back
  // for the rest of the screen.
  static QVBoxLayout* AracCubuguKur(QWidget* owner, QWidget*& CoolBar, QToolBar*& ToolBar);

  void ShowProgressMessage(const QString& MessageStr);
  void ShowProgressMessage(const QString& MessageStr, int DelayMs);
  void HideProgressMessage();
  TFormOrj* ProgressMessageForm() const { return m_progress; }

  void OpenDataSet(TKorDataSet& DataSet);
  void CloseDataSet(TKorDataSet& DataSet);
  void CloseAllDataSets();

  // Scales controls and fonts by num/den (Ctrl+plus: 110/100, Ctrl+minus: 100/110).
  void Zoom(int num, int den);
  double ZoomFactor() const { return m_zoom; }

  // A screen that sits inside another screen (a page or a panel) rather than being a window.
  bool IsEmbedded() const;
  // Esc on a screen that is a closable page (of the main window, the desk, a list's tabs)
  // asks that page's owner to close it, as the page's close button does, once the current
  // event is handled; false when the screen is no such page.
  bool ClosePage();
  // Whether the screen holds something typed that is not stored yet. A page or the program
  // that goes asks such a screen first (IcindekilerKapanabilir).
  virtual bool DegisiklikVar() { return false; }
  // Before this screen's page or window goes: every screen inside it that holds a change is
  // shown and closed as closing it alone would be, its own question asked (its page's close
  // question, or its own on closing). False as soon as one is kept: nothing more is closed.
  // False while a batch runs here or inside: it is stopped, and this screen closes once it has
  // returned (asking then).
  bool IcindekilerKapanabilir();
  // Puts the tab order of the widgets under Root in the order their layouts place them:
  // rows top to bottom, boxes left to right, the pages of a tab widget after its tabs.
  // Root (a screen or a part of one) then closes the cycle: Tab past its last box comes
  // back to its first, Shift+Tab before its first goes to its last, wherever it is shown.
  static void TabOrderAsLaidOut(QWidget* Root);
  // The keys of the outermost screen holding Part, as its showing gives them (the tab order
  // as laid out, Tab passed on by text boxes, every button's and item's letter), for a part
  // made after the screen was shown, such as a page built when first chosen; a page that held
  // the focus while empty hands it to the part's first box.
  static void KeysAsShown(QWidget* Part);
  void RestoreLayout();
  void SaveLayout();
  void PrintForm();

  // Lives for the run of a long action: anything that lets window events through while it works
  // (rows stored, requests sent, files read) runs inside it, and only inside it may the screen
  // let them through (OlaylariIsle, EkraniBoya, Bekle). While it lives the screen's own presses
  // (buttons, keys, menus, double clicks, those of the screens inside it) are held back, except
  // the start action's (Baslatan, an action or a button): pressed again it asks the batch to
  // stop. Esc, closing the screen or its page and the main window's close stop it as well and
  // close once the batch has returned: the screen is never freed under its own loop. A stopped
  // batch ends saying "İşlem durduruldu!" and how far it got (Ilerleme), unless it says so itself.
  // One given no stop cannot stop half-way: it runs to its end, and a close waits for it.
  class TTopluIslem {
  public:
    // form: the screen that runs it (a part's own screen: TFormOrj::Ekrani); nullptr, a part shown
    // outside any screen, guards nothing and lets nothing through.
    TTopluIslem(TFormOrj* form, bool& busy, QObject* Baslatan = nullptr);
    TTopluIslem(TFormOrj* form, std::function<void()> stop, QObject* Baslatan = nullptr);
    ~TTopluIslem();
    TTopluIslem(const TTopluIslem&) = delete;
    TTopluIslem& operator=(const TTopluIslem&) = delete;

    // Yapilan of Toplam items done (Toplam < 0: not known beforehand).
    void Ilerleme(int Yapilan, int Toplam = -1);
    // What the items are and what was done with them, in the stop text: "kayıt işlendi" unless set.
    void Birim(const QString& Metin) { m_birim = Metin; }
    // How far it got, as last told (-1: not told).
    int Yapilan() const { return m_yapilan; }
    int Toplam() const { return m_toplam; }
    // A stop was asked (a second press, Esc, a close).
    bool Durduruldu() const { return m_durduruldu; }
    // Asks the stop, as a second press does.
    void Durdur();
    // The batch tells the stop in its own words: the guard says nothing at its end.
    void KendiSoyler() { m_soylendi = true; }
    // "İşlem durduruldu! 1.200 / 3.000 kayıt işlendi."
    QString DurdurulduMetni() const;
    // A control whose presses go through meanwhile: one the batch itself reads (a repeat box).
    void Izin(QObject* Kontrol);
    // Another control that starts the batch (a button beside its action): its press stops it too.
    void Baslatan(QObject* Kontrol) { m_baslatanlar << Kontrol; }
    // The screen's OlaylariIsle, for a part inside it (nothing without a screen).
    void OlaylariIsle();

  private:
    friend class TFormOrj;
    TFormOrj* m_form;
    std::function<void()> m_stop;
    QList<QPointer<QObject>> m_baslatanlar;
    QList<QPointer<QObject>> m_izinli;
    bool m_durduruldu = false, m_soylendi = false, m_bitti = false;
    int m_yapilan = -1, m_toplam = -1;
    QString m_birim = QStringLiteral("kayıt işlendi");
  };
  // The screen W is part of (W itself when it is one); nullptr when none holds it.
  static TFormOrj* Ekrani(QWidget* W);
  // A guard of this screen lives.
  bool TopluIslemde() const { return !m_toplu.empty(); }
  // The innermost live guard of this screen (nullptr: none).
  const TTopluIslem* SonTopluIslem() const { return m_toplu.empty() ? nullptr : m_toplu.back(); }
  // A guard of this screen or of a screen inside it lives.
  bool TopluIslemVar() const;
  // Stops every batch of this screen and of the screens inside it.
  void TopluDurdur();
  // Stops them and closes the screen (its page, when it is one) once they have all returned.
  void TopluBitinceKapat();
  // An action of the screen run while its batch runs (by code, not by a press the guard held
  // back): it asks the batch to stop, as a second press does, and the caller returns (true).
  bool YenidenBasildi();

  // The screen's pumps: the pending events handled once, inside a live guard of this screen or
  // of one around it (without one they refuse, and assert in debug builds). OlaylariIsle lets
  // the user's presses through to the guard (which holds them back or stops); EkraniBoya only paints.
  void OlaylariIsle();
  void EkraniBoya();
  // Waits Ms milliseconds handling events as OlaylariIsle does; sooner when Bitti() turns true.
  void Bekle(int Ms, const std::function<bool()>& Bitti = {});
  // A guard of this screen or of a screen around it lives.
  bool KorumaAltinda() const;

  // A page (of the main window, the desk, a list's tabs) that holds a running batch, or whose
  // screens a framework wait may still be running under, is not freed now: its batches are
  // stopped, and Sonra runs once they and the waits have ended. True when it was put off.
  static bool SilmeyiErtele(QWidget* Sayfa, std::function<void()> Sonra);

  // Hands the value typed into the open cell of a grid (the one holding the focus) to its
  // dataset, as leaving the cell does. Every key, button, menu and the closing of the screen
  // run it first; false when the cell refused the value: the refusal was told, the cell
  // stays open and the action does not run.
  bool HucreyiAktar();

signals:
  // The screen's last running batch has returned.
  void TopluIslemBitti();

protected:
  virtual void FormCreate() {}
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  // Enter in these keeps its own meaning.
  virtual bool KeepsEnter(QWidget* focus) const;
  // Handles Ctrl+keypad plus / Ctrl+minus; true when it zoomed.
  bool FormKeyUp(int key, Qt::KeyboardModifiers mods);

private:
  void Zoomed(QWidget* w, double f);
  // The page of a tab widget whose tabs close that holds this screen, before any screen it
  // sits in; nullptr when the screen is no such page (a window, or a part of another screen).
  QWidget* KapanirSayfa(QTabWidget** Tabs = nullptr) const;
  // Ctrl+P goes to the innermost screen holding the focus: its own print action, else the
  // form print. True when the event was taken.
  bool YazdirmaTusu(QObject* o, QEvent* e);
  bool m_shownOnce = false;
  std::vector<TTopluIslem*> m_toplu;  // the running batches, innermost last
  bool m_topluSonrasiKapat = false;
  // What a live guard does with an event: holds it back, turns it into a stop, or lets it go.
  static bool TopluOlayi(QObject* o, QEvent* e);
  void Pompala(bool KullaniciGirdisi);
  QPointer<QWidget> m_aktarilan;  // the cell editor being handed over
  bool m_layoutRestored = false;
  double m_zoom = 1.0;
  TFormOrj* m_progress = nullptr;
  QLabel* m_progressLabel = nullptr;
  std::vector<TKorDataSet*> m_dataSets;
};
