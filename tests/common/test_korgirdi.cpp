// How boxes take typed values: phone numbers as people type them, dates the box cannot
// show, texts the server cannot hold, and messages that name the box once.
#include "FakeUser.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>
#include <memory>

namespace {
// Runs f and turns a refusal into a value a test can compare. A null QString means f finished, and
// it compares equal to the empty expected messages in the data tables. Just EKorError is caught
// here, so an exception of another type leaves this helper and fails the test.
QString Hata(const std::function<void()>& f)
{
  try {
    f();
  } catch (const EKorError& e) {
    return e.Message();
  }
  return QString();
}
}  // namespace

// Qt Test runs the private slots below, pairing each X with its X_data table and calling X once
// per row. Tests that need a bound form build their own Ekran inside the slot, so what one row
// types, refuses or stores is gone before the next row starts.
class TestKorGirdi : public QObject {
  Q_OBJECT

  // A patient-like row in memory, and a form with captioned boxes bound to it.
  struct Ekran {
    // Declared first and so destroyed last: link takes a pointer to ds and binds the boxes in w,
    // and being declared after both it is destroyed while they still exist. Keep this order when
    // adding members.
    TKorDataSet ds;
    QWidget w;
    // The boxes are created without a parent. Adding them to the form layout of w makes them
    // children of w, which then deletes them, so they must not be deleted by hand.
    QLineEdit* adi = new QLineEdit;
    QLineEdit* cep = new QLineEdit;
    QDateTimeEdit* dogum = new QDateTimeEdit;
    QLineEdit* diger = new QLineEdit;
    QPlainTextEdit* notlar = new QPlainTextEdit;
    QLineEdit* miktar = new QLineEdit;
    std::unique_ptr<TKorFieldLink> link;
    // Messages the field link reports through OnError, in the order they come. A refusal thrown by
    // a save does not land here by itself; Kaydet returns that one.
    QStringList hatalar;
    TFakePrompter p;  // what the boxes tell on their own
    // The order matters: the row is posted first, then the boxes are laid out and prepared, then
    // bound, and the window is shown last. A test therefore starts in a browsed row with ADI
    // "ALİ", DOGTRH 05.05.1980 and the other four fields null.
    Ekran()
    {
      // The width of 5 is kept small on purpose of the length test: uzunlukBaslikIleBirKez
      // overflows it and expects the 5 in the message.
      ds.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 5);
      ds.AddFieldDef(QStringLiteral("CEPTEL"), TFieldType::ftString, 20);
      ds.AddFieldDef(QStringLiteral("DOGTRH"), TFieldType::ftDateTime);
      ds.AddFieldDef(QStringLiteral("DIGER"), TFieldType::ftString, 50);
      ds.AddFieldDef(QStringLiteral("NOTLAR"), TFieldType::ftMemo);
      ds.AddFieldDef(QStringLiteral("MIKTAR"), TFieldType::ftSmallint);
      ds.Open();
      ds.Append();
      ds.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("ALİ"));
      // 05.05.1980 is the date that refused input must leave untouched, so the tests compare with
      // QDate(1980, 5, 5) after a refusal. Changing it here breaks them.
      ds.FieldByName(QStringLiteral("DOGTRH")).SetValue(QDateTime(QDate(1980, 5, 5), QTime(0, 0)));
      ds.Post();
      auto* f = new QFormLayout(&w);
      // The mnemonic mark and the colon are part of the caption but not of the name: messages and
      // KorKutuBasligi are expected to give "Adı".
      f->addRow(QStringLiteral("&Adı:"), adi);
      // This caption differs from the name handed to KorTelefonKutusu below. Messages and
      // kutuBasligi expect "Cep Tel.", which shows that the given name wins over the form's
      // caption. The birth date box is set up the same way.
      f->addRow(QStringLiteral("Cep Tel./Ev Tel."), cep);
      f->addRow(QStringLiteral("Doğ.Tarihi/Yeri"), dogum);
      f->addRow(QStringLiteral("Diğer"), diger);
      f->addRow(QStringLiteral("Notlar"), notlar);
      f->addRow(QStringLiteral("Miktar"), miktar);
      dogum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
      // Sets the first date the box takes. The tarihTuslanir rows check both sides of it:
      // 01.01.1900 is stored and 31.12.1899 is refused.
      dogum->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
      KorTelefonKutusu(cep, QStringLiteral("Cep Tel."));
      KorTarihKutusu(dogum, QStringLiteral("Doğum Tarihi"), true);
      link = std::make_unique<TKorFieldLink>(&ds);
      // The lambda captures this, so an Ekran must stay where it was built; a copied or moved one
      // would report into the old object.
      link->OnError = [this](const QString& m) { hatalar << m; };
      link->Bind(adi, QStringLiteral("ADI"));
      link->Bind(cep, QStringLiteral("CEPTEL"));
      link->Bind(dogum, QStringLiteral("DOGTRH"));
      link->Bind(diger, QStringLiteral("DIGER"));
      link->Bind(notlar, QStringLiteral("NOTLAR"));
      link->Bind(miktar, QStringLiteral("MIKTAR"));
      w.show();
      w.activateWindow();
      // Keyboard focus reaches a box only in an active window, and most tests here depend on focus
      // moving in and out of boxes. The result of the wait is dropped, so where the focus matters
      // most, tarihTuslanir checks hasFocus() itself.
      QApplication::setActiveWindow(&w);
      (void)QTest::qWaitForWindowActive(&w);
    }
    // Plain setFocus() does not carry a Tab reason, so a line edit does not select its old text
    // and the keys are added at the cursor. Typing "MEHMETCAN" into the name box gives
    // "ALİMEHMETCAN", not a replacement.
    void Yaz(QWidget* e, const QString& s)
    {
      e->setFocus();
      QTest::keyClicks(e, s);
    }
    // Typed key by key, or pasted from the clipboard.
    void Gir(QWidget* e, const QString& s, bool yapistir)
    {
      if (!yapistir)
        return Yaz(e, s);
      // The clipboard is shared by the whole process and possibly the desktop, so the text is set
      // right before the paste key. The paste goes through the key sequence rather than setText(),
      // so that the box handles it as it would a user's.
      QGuiApplication::clipboard()->setText(s);
      e->setFocus();
      QTest::keySequence(e, QKeySequence::Paste);
    }
    // Enters the date box as the Tab key would. A date box picks the section to type into by the
    // reason it got focus, so the digits start at the day here: "31022023" is read as 31, 02,
    // 2023.
    void TarihYaz(const QString& s)
    {
      dogum->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(dogum, s);
    }
    // What the boxes told on their own, and what the field link told.
    QStringList Soylenen() const
    {
      // Link messages come first and prompter messages after them, whichever was told earlier, so
      // the result suits a check on what was told and how often, not on timing. The prompter puts
      // a kind in front: "error: X" becomes "X".
      QStringList r = hatalar;
      for (const QString& m : p.Messages)
        r << m.mid(m.indexOf(QLatin1String(": ")) + 2);
      return r;
    }
    // Saves as a screen does and returns the refusal, or a null string when the save went through.
    // StoreEdits moves the boxes' contents into the row and may throw, in which case Post is not
    // reached. If it changed nothing the dataset is still browsing, and there is nothing to post.
    QString Kaydet()
    {
      return Hata([this] {
        link->StoreEdits();
        if (ds.State() != TDataSetState::dsBrowse)
          ds.Post();
      });
    }
  };

private Q_SLOTS:
  // Covers the function that reduces a typed number to bare digits. Separators go, and a prefix
  // (0, +90, 0090 or 90) goes when ten digits remain after it.
  void telefonRakamlari_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("rakamlar");
    QTest::newRow("trunk 0") << "05321234567"
                             << "5321234567";
    QTest::newRow("trunk 0 with blanks") << "0532 123 45 67"
                                         << "5321234567";
    QTest::newRow("+90") << "+90 532 123 45 67"
                         << "5321234567";
    QTest::newRow("0090") << "0090 532 123 4567"
                          << "5321234567";
    // Without a plus sign, 90 counts as the country code because twelve digits were typed:
    // 905321234567 less 90 leaves the ten digits 5321234567.
    QTest::newRow("90 before twelve") << "905321234567"
                                      << "5321234567";
    QTest::newRow("dashes and brackets") << "(532)-123-45-67"
                                         << "5321234567";
    QTest::newRow("as shown") << "(532) 123 45 67"
                              << "5321234567";
    // Six digits are no full number, so just the blank is removed. Judging the length is left to
    // the check that refuses the box.
    QTest::newRow("too short stays") << "532 123"
                                     << "532123";
    // Twelve digits with a leading 0: dropping it would leave eleven, still not a number, so the
    // text comes back whole and the refusal can be made on what was really typed.
    QTest::newRow("too long stays") << "053212345678"
                                    << "053212345678";
  }
  void telefonRakamlari()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, rakamlar);
    QCOMPARE(KorTelefonRakamlari(yazilan), rakamlar);
  }

  // Typed key by key, or pasted, the number fills the mask from its first digit.
  void telefonYazilir_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("yapistir");
    QTest::addColumn<QString>("kutu");
    // The same six inputs run typed and pasted, because the two reach the box differently: key by
    // key the prefix has to be recognised while the number is still incomplete, pasted it arrives
    // at once. The word in the row name keeps the names distinct.
    for (bool p : {false, true}) {
      const char* k = p ? "pasted" : "typed";
      QTest::newRow(qPrintable(QStringLiteral("%1 05321234567").arg(k))) << "05321234567" << p << "(532) 123 45 67";
      QTest::newRow(qPrintable(QStringLiteral("%1 0532 123 45 67").arg(k))) << "0532 123 45 67" << p << "(532) 123 45 67";
      QTest::newRow(qPrintable(QStringLiteral("%1 +90 532 123 45 67").arg(k))) << "+90 532 123 45 67" << p << "(532) 123 45 67";
      QTest::newRow(qPrintable(QStringLiteral("%1 0090").arg(k))) << "0090 532 123 45 67" << p << "(532) 123 45 67";
      QTest::newRow(qPrintable(QStringLiteral("%1 plain").arg(k))) << "5321234567" << p << "(532) 123 45 67";
      QTest::newRow(qPrintable(QStringLiteral("%1 dashes").arg(k))) << "0532-123-45-67" << p << "(532) 123 45 67";
    }
  }
  void telefonYazilir()
  {
    QFETCH(QString, yazilan);
    QFETCH(bool, yapistir);
    QFETCH(QString, kutu);
    Ekran e;
    e.Gir(e.cep, yazilan, yapistir);
    QCOMPARE(e.cep->text(), kutu);
    QCOMPARE(e.Kaydet(), QString());
    // The column holds the number in the mask's form, brackets and blanks included, not the bare
    // digits.
    QCOMPARE(e.ds.FieldByName(QStringLiteral("CEPTEL")).AsString(), kutu);
  }

  // A number that does not fill the mask exactly, typed or pasted, is refused naming the
  // box: nothing is cut to fit, and a foreign number is not read as a Turkish one.
  void telefonSigmazsaReddedilir_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("yapistir");
    for (bool p : {false, true}) {
      const QString k = QLatin1String(p ? "pasted " : "typed ");
      // Less the trunk 0 these are eight digits, 53212345, two short of what the mask needs.
      QTest::newRow(qPrintable(k + "too short")) << "0532 123 45" << p;
      // Less the trunk 0 these are eleven digits, 53212345678. Cutting the last one would give a
      // well-formed but wrong number, so it has to be refused.
      QTest::newRow(qPrintable(k + "a digit too many")) << "0532 123 45 678" << p;
      // The same twelve digits as the row before, without the blanks, so that grouping plays no
      // part in the refusal.
      QTest::newRow(qPrintable(k + "a digit too many, no trunk 0")) << "053212345678" << p;
      QTest::newRow(qPrintable(k + "British")) << "+44 20 7946 0958" << p;
      QTest::newRow(qPrintable(k + "American")) << "+1 212 555 1234" << p;
      // 1 212 555 123 is exactly ten digits and would fill the mask, so counting digits is not
      // enough here: the +1 itself has to lead to the refusal.
      QTest::newRow(qPrintable(k + "ten digits after +1")) << "+1 212 555 123" << p;
      QTest::newRow(qPrintable(k + "0044")) << "0044 20 7946 095" << p;
    }
  }
  void telefonSigmazsaReddedilir()
  {
    QFETCH(QString, yazilan);
    QFETCH(bool, yapistir);
    Ekran e;
    e.Gir(e.cep, yazilan, yapistir);
    QCOMPARE(e.Kaydet(), QStringLiteral("\"Cep Tel.\" alanındaki numara geçerli bir telefon numarası değil: alan koduyla "
                                        "birlikte 10 haneli olmalı, örneğin (532) 123 45 67."));
    // CEPTEL was null in the starting row and must still be, so a refused number leaves nothing
    // behind, not even a part of it.
    QVERIFY(e.ds.FieldByName(QStringLiteral("CEPTEL")).IsNull());
    // Put right, the number goes in.
    e.cep->selectAll();
    // Emptying the box must also end the refusal, otherwise the valid number typed next would
    // still fail to save.
    QTest::keyClick(e.cep, Qt::Key_Backspace);
    QTest::keyClicks(e.cep, QStringLiteral("05321234567"));
    QCOMPARE(e.Kaydet(), QString());
    QCOMPARE(e.ds.FieldByName(QStringLiteral("CEPTEL")).AsString(), QStringLiteral("(532) 123 45 67"));
  }

  // setText() puts the digits in without any typing. "0532123456" has ten digits and fills the
  // mask as (053) 212 34 56, so the box looks complete; the check has to notice the leading 0. An
  // empty box passes, since a phone number is not required.
  void eskiTelefonReddedilir()
  {
    // A number stored with the trunk digit (older rows) is refused, not shifted.
    QLineEdit tel;
    KorTelefonKutusu(&tel, QStringLiteral("Telefon"));
    tel.setText(QStringLiteral("0532123456"));
    QVERIFY(Hata([&] { KorTelefonDenetle(&tel); }).startsWith(QStringLiteral("\"Telefon\" alanındaki numara")));
    tel.clear();
    QCOMPARE(Hata([&] { KorTelefonDenetle(&tel); }), QString());
  }

  // A number stored by hand in another form fills the mask from its first digit when shown.
  void kayitliTelefonGosterilir_data()
  {
    QTest::addColumn<QString>("kayitli");
    QTest::addColumn<QString>("kutu");
    QTest::newRow("as the mask stores it") << "(532) 123 45 67"
                                           << "(532) 123 45 67";
    QTest::newRow("typed with the trunk 0") << "0532 111 22 33"
                                            << "(532) 111 22 33";
    QTest::newRow("with dashes") << "(0532) 123-45-67"
                                 << "(532) 123 45 67";
    // text() leaves out the places not filled but keeps the mask's own blanks. After "12" the two
    // blanks between the digit groups remain, which is why the expected text ends in two of them.
    QTest::newRow("too short stays") << "532 12"
                                     << "(532) 12  ";
  }
  // No key is pressed here: the value is written through the dataset, and posting it makes the
  // link show the row again. That tests the way from the row to the box, where the other phone
  // tests go from the box to the row.
  void kayitliTelefonGosterilir()
  {
    QFETCH(QString, kayitli);
    QFETCH(QString, kutu);
    Ekran e;
    e.ds.Edit();
    e.ds.FieldByName(QStringLiteral("CEPTEL")).SetValue(kayitli);
    e.ds.Post();
    QCOMPARE(e.cep->text(), kutu);
  }

  // A date the box cannot show as typed is refused by name and the row keeps its date.
  void tarihReddedilir_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("mesaj");
    // The rows are typed as eight digits without dots, while the message quotes the date as the
    // box shows it, with dots.
    QTest::newRow("31.02") << "31022023"
                           << "\"Doğum Tarihi\" alanına girilen 31.02.2023 geçerli bir tarih değil.";
    QTest::newRow("00.00.0000") << "00000000"
                                << "\"Doğum Tarihi\" alanına girilen 00.00.0000 geçerli bir tarih değil.";
    QTest::newRow("month 13") << "01132020"
                              << "\"Doğum Tarihi\" alanına girilen 01.13.2020 geçerli bir tarih değil.";
    // 01.01.2099 is a real day, so it gets a message of its own instead of the "not a valid date"
    // one.
    QTest::newRow("after today") << "01012099"
                                 << "\"Doğum Tarihi\" bugünden sonraki bir tarih olamaz (01.01.2099).";
    QTest::newRow("a real date") << "15032001"
                                 << "";
    QTest::newRow("29.02 of a leap year") << "29022024"
                                          << "";
  }
  void tarihReddedilir()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, mesaj);
    Ekran e;
    e.TarihYaz(yazilan);
    QCOMPARE(e.Kaydet(), mesaj);
    // Read from the dataset and not from the box, because after a refusal the two differ: the box
    // keeps the typed text, the row its old date.
    const QDate kayitli = e.ds.FieldByName(QStringLiteral("DOGTRH")).AsDate();
    if (mesaj.isEmpty()) {
      QCOMPARE(kayitli, QDate::fromString(yazilan, QStringLiteral("ddMMyyyy")));
    } else {
      QCOMPARE(kayitli, QDate(1980, 5, 5));
      // The box keeps what was typed, refused: a second save refuses again.
      QCOMPARE(e.Kaydet(), mesaj);
      QCOMPARE(e.ds.FieldByName(QStringLiteral("DOGTRH")).AsDate(), QDate(1980, 5, 5));
    }
  }

  // A date goes into a date box typed key by key with or without dots, into a box with a
  // date or an empty one, or pasted whole.
  void tarihYazilir_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("bos");
    QTest::addColumn<bool>("yapistir");
    QTest::addColumn<QDate>("tarih");
    const QDate d(1978, 3, 12);
    for (bool bos : {false, true}) {
      const QString k = QLatin1String(bos ? "empty box, " : "box with a date, ");
      QTest::newRow(qPrintable(k + "with dots")) << "12.03.1978" << bos << false << d;
      QTest::newRow(qPrintable(k + "without dots")) << "12031978" << bos << false << d;
      // A dot typed after one digit ends the section: 1 is the day and 3 the month, although each
      // section has room for two digits.
      QTest::newRow(qPrintable(k + "short sections")) << "1.3.1978" << bos << false << QDate(1978, 3, 1);
      // No day starts with 4 and has two digits, so the box may move on to the month as soon as 4
      // is typed. The dot that follows must then not skip the month: 4.3.1978 has to stay 4 March.
      QTest::newRow(qPrintable(k + "a day that moves on by itself")) << "4.3.1978" << bos << false << QDate(1978, 3, 4);
      QTest::newRow(qPrintable(k + "slashes")) << "12/03/1978" << bos << false << d;
      QTest::newRow(qPrintable(k + "pasted with dots")) << "12.03.1978" << bos << true << d;
      QTest::newRow(qPrintable(k + "pasted without dots")) << "12031978" << bos << true << d;
    }
  }
  void tarihYazilir()
  {
    QFETCH(QString, yazilan);
    QFETCH(bool, bos);
    QFETCH(bool, yapistir);
    QFETCH(QDate, tarih);
    Ekran e;
    // The field is emptied through the dataset, as when an incomplete row is opened. An empty date
    // box shows a single blank instead of a date, and the check proves that it really starts
    // empty.
    if (bos) {
      e.ds.Edit();
      e.ds.FieldByName(QStringLiteral("DOGTRH")).Clear();
      e.ds.Post();
      QCOMPARE(e.dogum->text(), QStringLiteral(" "));
    }
    // Typing into a box with a date enters it as Tab does; the empty box and both pastes get plain
    // focus. The rows thus cover both ways of receiving focus.
    if (yapistir || bos)
      e.Gir(e.dogum, yazilan, yapistir);
    else
      e.TarihYaz(yazilan);
    e.adi->setFocus();  // left: the box takes the date or says why not
    // The box itself is checked before the save, so a date that would be corrected by the save
    // alone fails here.
    QCOMPARE(e.dogum->date(), tarih);
    QCOMPARE(e.hatalar, QStringList{});
    QCOMPARE(e.Kaydet(), QString());
    QCOMPARE(e.ds.FieldByName(QStringLiteral("DOGTRH")).AsDate(), tarih);
  }

  // Typed key by key as a receptionist types, however the box was entered: Tab, Shift+Tab, a
  // click, a click and Home, or emptied first; then left with Tab. The date stored, or the
  // message naming the box once, the refused date kept in the box and refused by the save.
  void tarihTuslanir_data()
  {
    // An invalid QDate stands for "no date" in this table, both for what the row holds first and
    // for what it must hold at the end.
    QTest::addColumn<QDate>("kayitli");  // what the box holds first; none for an empty box
    QTest::addColumn<QString>("giris");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QDate>("tarih");  // stored; none for no date
    QTest::addColumn<QString>("mesaj");
    // 1981 and 2023 are not leap years, so 29.02 is impossible in the old year until the new one
    // is typed. 1980 is a leap year, so "29.02 of 2023" checks that the typed year decides, not
    // the old one.
    const QDate d81(1981, 5, 5), d80(1980, 5, 5), d23(2023, 5, 5);
    const auto red = [](const char* t) {
      return QStringLiteral("\"Doğum Tarihi\" alanına girilen %1 geçerli bir tarih değil.").arg(QLatin1String(t));
    };
    // 29.02 while the box holds a year without one, or holds none (today's year).
    QTest::newRow("leap day over 1981") << d81 << "tab"
                                        << "29.02.2024" << QDate(2024, 2, 29) << "";
    QTest::newRow("leap day without dots over 1981") << d81 << "tab"
                                                     << "29022024" << QDate(2024, 2, 29) << "";
    // 2000 is divisible by 400 and so a leap year, although it ends a century.
    QTest::newRow("leap day of 2000 over 2023") << d23 << "tab"
                                                << "29.02.2000" << QDate(2000, 2, 29) << "";
    QTest::newRow("leap day into an empty box") << QDate() << "tab"
                                                << "29022024" << QDate(2024, 2, 29) << "";
    // A date put right: clicked, Home or not, typed with or without dots.
    QTest::newRow("click, Home, dots") << d80 << "click+home"
                                       << "12.03.1978" << QDate(1978, 3, 12) << "";
    QTest::newRow("click, Home, no dots") << d80 << "click+home"
                                          << "12031978" << QDate(1978, 3, 12) << "";
    // No Home key after a click into the middle of the box: typing still has to begin at the day
    // and not at the section under the mouse.
    QTest::newRow("click, dots") << d80 << "click"
                                 << "12.03.1978" << QDate(1978, 3, 12) << "";
    QTest::newRow("click into an empty box") << QDate() << "click"
                                             << "12031978" << QDate(1978, 3, 12) << "";
    // Entered backwards, the box types as entered forwards.
    QTest::newRow("Shift+Tab") << d80 << "backtab"
                               << "05111985" << QDate(1985, 11, 5) << "";
    // Going backwards could leave the cursor in the last section, the year. The 5 must still be
    // taken as the day and 11 as the month.
    QTest::newRow("Shift+Tab, dots") << d80 << "backtab"
                                     << "5.11.1985" << QDate(1985, 11, 5) << "";
    // Emptied, an optional date holds none; typed after, it takes the date.
    QTest::newRow("emptied with Delete") << d80 << "delete"
                                         << "" << QDate() << "";
    QTest::newRow("emptied with Backspace") << d80 << "backspace"
                                            << "" << QDate() << "";
    QTest::newRow("emptied, then typed") << d80 << "delete"
                                         << "01021990" << QDate(1990, 2, 1) << "";
    // The box's "no date" is the day before the first one it takes.
    QTest::newRow("01.01.1900") << d80 << "tab"
                                << "01.01.1900" << QDate(1900, 1, 1) << "";
    // No such day: refused as typed.
    QTest::newRow("31.04") << d80 << "tab"
                           << "31.04.2026" << d80 << red("31.04.2026");
    QTest::newRow("29.02 of 2023") << d80 << "tab"
                                   << "29.02.2023" << d80 << red("29.02.2023");
    // A real day written in another order. It is refused, not rearranged, and the message repeats
    // it with its dashes as typed.
    QTest::newRow("ISO form") << d80 << "tab"
                              << "2026-02-01" << d80 << red("2026-02-01");
    // The century is not guessed: neither 1926 nor 2026 is stored.
    QTest::newRow("a year of two digits") << d80 << "tab"
                                          << "1.1.26" << d80 << red("1.1.26");
    QTest::newRow("00.00.0000") << d80 << "tab"
                                << "00.00.0000" << d80 << red("00.00.0000");
    // An empty row must stay empty after a refusal, so the half-right date is not stored and no
    // default takes its place.
    QTest::newRow("31.04 into an empty box") << QDate() << "tab"
                                             << "31042026" << QDate() << red("31.04.2026");
    // 31.12.1899 is the very day the box uses for "no date". Typed out it has to be refused; read
    // as empty it would silently wipe the stored date.
    QTest::newRow("1899") << d80 << "tab"
                          << "31121899" << d80 << red("31.12.1899");
  }
  void tarihTuslanir()
  {
    QFETCH(QDate, kayitli);
    QFETCH(QString, giris);
    QFETCH(QString, yazilan);
    QFETCH(QDate, tarih);
    QFETCH(QString, mesaj);
    Ekran e;
    // The starting date is put into the row before the box is entered, so the link has already
    // shown it when the keys arrive.
    e.ds.Edit();
    if (kayitli.isValid())
      e.ds.FieldByName(QStringLiteral("DOGTRH")).SetValue(QDateTime(kayitli, QTime(0, 0)));
    else
      e.ds.FieldByName(QStringLiteral("DOGTRH")).Clear();
    e.ds.Post();
    // Both key routes rely on the order in which the form's rows were added: cep, dogum, diger.
    // Shift+Tab from diger and Tab from cep both land in the date box. "delete" and "backspace"
    // also enter by Tab and then press their key.
    if (giris == QLatin1String("backtab")) {
      e.diger->setFocus();
      QTest::keyClick(e.diger, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (giris.startsWith(QLatin1String("click"))) {
      // Focus is put elsewhere first, so that the click is what brings it to the date box.
      e.adi->setFocus();
      QTest::mouseClick(e.dogum, Qt::LeftButton, {}, QPoint(e.dogum->width() / 2, e.dogum->height() / 2));
      if (giris.endsWith(QLatin1String("home")))
        QTest::keyClick(e.dogum, Qt::Key_Home);
    } else {
      e.cep->setFocus();
      QTest::keyClick(e.cep, Qt::Key_Tab);
    }
    // If the route did not reach the box, the keys below would test nothing, so this stops the row
    // early.
    QVERIFY(e.dogum->hasFocus());
    if (giris == QLatin1String("delete"))
      QTest::keyClick(e.dogum, Qt::Key_Delete);
    if (giris == QLatin1String("backspace"))
      QTest::keyClick(e.dogum, Qt::Key_Backspace);
    QTest::keyClicks(e.dogum, yazilan);
    QTest::keyClick(e.dogum, Qt::Key_Tab);
    QVERIFY(e.diger->hasFocus());  // Tab leaves the box, emptied or not
    // Leaving a box may report its refusal through the event loop. Pending events have to run
    // before the messages are counted.
    QCoreApplication::processEvents();
    // Fetched before the save and read after it: the field object is expected to follow the
    // current row and not to hold a snapshot.
    TKorField f = e.ds.FieldByName(QStringLiteral("DOGTRH"));
    if (mesaj.isEmpty()) {
      QCOMPARE(e.Soylenen(), QStringList());
      QCOMPARE(e.Kaydet(), QString());
      QCOMPARE(f.IsNull(), !tarih.isValid());
      if (tarih.isValid())
        QCOMPARE(f.AsDate(), tarih);
      return;
    }
    // The whole list is compared, so a second message from either the link or the box itself fails
    // the row.
    QCOMPARE(e.Soylenen(), QStringList{mesaj});
    // Two characters are enough to tell the typed text from the old 05.05.1980, and they match
    // with or without dots: "31042026" is shown as 31.04.2026, and both begin with 31.
    QVERIFY(e.dogum->text().contains(yazilan.left(2)));  // kept as typed
    QCOMPARE(e.Kaydet(), mesaj);
    QCOMPARE(f.IsNull(), !kayitli.isValid());
    if (kayitli.isValid())
      QCOMPARE(f.AsDate(), kayitli);
  }

  // A date box bound to nothing (a report's range, a search's dates) types the same and is
  // refused by its form caption.
  void bagsizTarihKutusu_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QDate>("tarih");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("dots") << "19.12.2026" << QDate(2026, 12, 19) << "";
    QTest::newRow("no dots") << "11122026" << QDate(2026, 12, 11) << "";
    QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29) << "";
    // For refused rows the date column is the box's starting date: date() goes on returning
    // 15.01.2025 while the box holds text that is no day.
    QTest::newRow("31.04") << "31.04.2026" << QDate(2025, 1, 15)
                           << "\"İlk Tarih\" alanına girilen 31.04.2026 geçerli bir tarih değil.";
    QTest::newRow("ISO") << "2026-02-01" << QDate(2025, 1, 15)
                         << "\"İlk Tarih\" alanına girilen 2026-02-01 geçerli bir tarih değil.";
  }
  // Here ilk gets neither KorTarihKutusu nor a field link, and still has to refuse bad dates. Its
  // name in the message comes from the form's label, without the colon.
  void bagsizTarihKutusu()
  {
    QFETCH(QString, yazilan);
    QFETCH(QDate, tarih);
    QFETCH(QString, mesaj);
    TFakePrompter p;
    QWidget w;
    auto* f = new QFormLayout(&w);
    auto* ilk = new QDateEdit(QDate(2025, 1, 15));
    auto* diger = new QLineEdit;
    f->addRow(QStringLiteral("İlk Tarih:"), ilk);
    f->addRow(QStringLiteral("Diğer"), diger);
    ilk->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ilk->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(ilk, yazilan);
    QTest::keyClick(ilk, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(ilk->date(), tarih);
    // With no field link the refusal is told by the prompter, which records it with the "error: "
    // prefix.
    QCOMPARE(p.Messages, mesaj.isEmpty() ? QStringList() : QStringList{QStringLiteral("error: ") + mesaj});
    // A form has to call this before using the date. date() alone would hand over 15.01.2025 as if
    // the user had chosen it, whereas this throws the refusal again.
    QCOMPARE(Hata([&] { KorTarihKutulariDenetle(&w); }), mesaj);
  }

  // A pasted text that is no day is refused naming the box, as a typed one.
  void yapistirilanTarihReddedilir()
  {
    Ekran e;
    e.Gir(e.dogum, QStringLiteral("31.02.2020"), true);
    QCOMPARE(e.Kaydet(), QStringLiteral("\"Doğum Tarihi\" alanına girilen 31.02.2020 geçerli bir tarih değil."));
    QCOMPARE(e.ds.FieldByName(QStringLiteral("DOGTRH")).AsDate(), QDate(1980, 5, 5));
  }

  // A date typed into a plain text box, as the reception desk has them.
  void tarihMetni_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("gerekli");
    QTest::addColumn<bool>("sonBugun");
    QTest::addColumn<QDate>("tarih");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("a day") << "15.03.2001" << true << true << QDate(2001, 3, 15) << "";
    QTest::newRow("without zeros") << "5.3.2001" << false << false << QDate(2001, 3, 5) << "";
    QTest::newRow("without dots") << "15032001" << false << false << QDate(2001, 3, 15) << "";
    QTest::newRow("empty, not needed") << "  " << false << false << QDate() << "";
    // The same kind of empty text as the row above, but with gerekli true it is refused with a
    // request for a date, not as an invalid one.
    QTest::newRow("empty, needed") << "" << true << false << QDate() << "\"Kutu\" alanına bir tarih yazın.";
    QTest::newRow("the first day of year 1") << "01.01.0001" << false << false << QDate()
                                             << "\"Kutu\" alanına girilen 01.01.0001 geçerli bir tarih değil.";
    QTest::newRow("1899") << "31.12.1899" << false << false << QDate()
                          << "\"Kutu\" alanına girilen 31.12.1899 geçerli bir tarih değil.";
    QTest::newRow("31.02") << "31.02.2020" << false << false << QDate()
                           << "\"Kutu\" alanına girilen 31.02.2020 geçerli bir tarih değil.";
    // This row and the next use the same text and differ in sonBugun alone: a day after today is a
    // fault just when the caller asks for that limit.
    QTest::newRow("after today, allowed") << "01.01.2099" << false << false << QDate(2099, 1, 1) << "";
    QTest::newRow("after today, refused") << "01.01.2099" << false << true << QDate()
                                          << "\"Kutu\" bugünden sonraki bir tarih olamaz (01.01.2099).";
  }
  void tarihMetni()
  {
    QFETCH(QString, yazilan);
    QFETCH(bool, gerekli);
    QFETCH(bool, sonBugun);
    QFETCH(QDate, tarih);
    QFETCH(QString, mesaj);
    QDate d;
    // When KorTarihMetni throws, the assignment does not happen and d stays the invalid QDate the
    // refused rows expect. An empty text that is not required gives the same invalid date, but
    // without a message.
    QCOMPARE(Hata([&] { d = KorTarihMetni(QStringLiteral("Kutu"), yazilan, gerekli, sonBugun); }), mesaj);
    QCOMPARE(d, tarih);
  }

  // Every typed amount is read the Turkish way, or refused naming the box.
  void sayiOku_data()
  {
    QTest::addColumn<QString>("yazilan");
    // The number of decimals to round to; -1 leaves the value as read.
    QTest::addColumn<int>("basamak");
    QTest::addColumn<double>("sayi");
    QTest::addColumn<QString>("mesaj");
    // Three different refusals: not a number at all, a number that can be read in more than one
    // way, and a number outside the allowed range. The last placeholder in each is the text as
    // typed.
    const QString degil = QStringLiteral("'Fiyat' alanı için \"%1\" geçerli bir sayı değil.");
    const QString belirsiz = QStringLiteral("'Fiyat' alanı için \"%1\" tek bir sayı olarak okunamıyor: binlikleri noktayla, "
                                            "kuruşu virgülle yazın, örneğin 1.234,56.");
    const QString aralik = QStringLiteral("'Fiyat' alanı için %1 değeri izin verilen aralığın dışında.");
    QTest::newRow("whole") << "1500" << 2 << 1500.0 << "";
    // Exactly three digits follow the dot, so it separates thousands and the result is 1000, not
    // 1.
    QTest::newRow("thousands dot") << "1.000" << 2 << 1000.0 << "";
    QTest::newRow("two thousands dots") << "1.234.567" << -1 << 1234567.0 << "";
    QTest::newRow("display form") << "1.234,56" << 2 << 1234.56 << "";
    QTest::newRow("decimal comma") << "1234,56" << 2 << 1234.56 << "";
    QTest::newRow("leading comma") << ",5" << -1 << 0.5 << "";
    QTest::newRow("blanks around") << "  12,5 " << 2 << 12.5 << "";
    QTest::newRow("negative") << "-1.250,5" << 2 << -1250.5 << "";
    QTest::newRow("plus") << "+7" << -1 << 7.0 << "";
    // The program's one rounding of money: halves away from zero, on the binary amount.
    QTest::newRow("cents rounded up") << "12,346" << 2 << 12.35 << "";
    // 0.125 is exact in binary, so this is a true half, and it goes away from zero: 0.13, and
    // -0.13 for the negative row below.
    QTest::newRow("a half rounded up") << "0,125" << 2 << 0.13 << "";
    // 1,005 is held as slightly less than 1.005 and rounds down to 1.00, while 10,005 in the next
    // row is held as slightly more and rounds up to 10.01.
    QTest::newRow("a half just below in binary") << "1,005" << 2 << 1.0 << "";
    QTest::newRow("a discount of 10,005") << "10,005" << 2 << 10.01 << "";
    QTest::newRow("rounded down") << "12,344" << 2 << 12.34 << "";
    QTest::newRow("a negative half") << "-0,125" << 2 << -0.13 << "";
    QTest::newRow("four decimals kept") << "0,1235" << 4 << 0.1235 << "";
    QTest::newRow("unrounded") << "10,005" << -1 << 10.005 << "";
    QTest::newRow("negative zero") << "-0" << -1 << 0.0 << "";
    QTest::newRow("English order") << "1,234.56" << 2 << 0.0 << belirsiz.arg(QStringLiteral("1,234.56"));
    QTest::newRow("two commas") << "1,2,3" << 2 << 0.0 << belirsiz.arg(QStringLiteral("1,2,3"));
    // One dot not followed by exactly three digits cannot separate thousands, so it is taken as a
    // decimal point: 60.5 here, and -1.2345 rounded to -1.23 in the next row.
    QTest::newRow("a lone decimal point") << "60.5" << 2 << 60.5 << "";
    QTest::newRow("a point and four decimals") << "-1.2345" << 2 << -1.23 << "";
    // With two dots neither can be a decimal point, and 23 and 4 are not groups of three, so no
    // reading is left.
    QTest::newRow("groups not of three") << "1.23.4" << 2 << 0.0 << belirsiz.arg(QStringLiteral("1.23.4"));
    QTest::newRow("a group of four") << "1.2345.678" << 2 << 0.0 << belirsiz.arg(QStringLiteral("1.2345.678"));
    QTest::newRow("dot after the comma") << "1,5.0" << 2 << 0.0 << belirsiz.arg(QStringLiteral("1,5.0"));
    QTest::newRow("comma at the end") << "12," << 2 << 12.0 << "";
    QTest::newRow("grouped, comma at the end") << "-1.234," << -1 << -1234.0 << "";
    QTest::newRow("a lone comma") << "," << 2 << 0.0 << degil.arg(QStringLiteral(","));
    QTest::newRow("two commas at the end") << "12,," << 2 << 0.0 << belirsiz.arg(QStringLiteral("12,,"));
    QTest::newRow("inf") << "inf" << 2 << 0.0 << degil.arg(QStringLiteral("inf"));
    QTest::newRow("nan") << "nan" << 2 << 0.0 << degil.arg(QStringLiteral("nan"));
    QTest::newRow("exponent") << "9e307" << 2 << 0.0 << degil.arg(QStringLiteral("9e307"));
    QTest::newRow("words") << "on iki" << 2 << 0.0 << degil.arg(QStringLiteral("on iki"));
    QTest::newRow("sign only") << "-" << 2 << 0.0 << degil.arg(QStringLiteral("-"));
    // These characters are digits to Unicode, and QChar::isDigit would accept them, but an amount
    // takes 0 to 9 only.
    QTest::newRow("Arabic digits") << QStringLiteral("\u0661\u0662") << 2 << 0.0 << degil.arg(QStringLiteral("\u0661\u0662"));
    QTest::newRow("fourteen digits") << "10000000000000" << 2 << 0.0 << aralik.arg(QStringLiteral("10000000000000"));
    // Three hundred nines still fit into a double, which reaches about 1.8e308, so a check for
    // infinity would let them through. The range limit has to refuse them.
    QTest::newRow("three hundred digits") << QString(300, QLatin1Char('9')) << 2 << 0.0 << aralik.arg(QString(300, QLatin1Char('9')));
    // The upper edge: 9.999.999.999.999,99 is accepted, and the fourteen-digit 10000000000000
    // above is out of range.
    QTest::newRow("largest") << "9.999.999.999.999,99" << 2 << 9999999999999.99 << "";
  }
  void sayiOku()
  {
    QFETCH(QString, yazilan);
    QFETCH(int, basamak);
    QFETCH(double, sayi);
    QFETCH(QString, mesaj);
    // Starts at 0 because a refused row expects 0.0: the throw skips the assignment.
    double d = 0;
    QCOMPARE(Hata([&] { d = KorSayiOku(QStringLiteral("Fiyat"), yazilan, basamak); }), mesaj);
    QCOMPARE(d, sayi);
    // -0.0 compares equal to 0.0, so the comparison above cannot see it. The sign is checked
    // separately, because a negative zero could be shown as "-0".
    QVERIFY(!std::signbit(d) || d < 0);
  }

  // Leaving the box says it once; the box keeps the refused date, and a save refuses while it
  // does, naming the box: the stored date is neither changed nor emptied.
  void tarihOdakCikincaBirKez()
  {
    const QString m = QStringLiteral("\"Doğum Tarihi\" alanına girilen 31.02.2023 geçerli bir tarih değil.");
    Ekran e;
    e.TarihYaz(QStringLiteral("31022023"));
    e.Yaz(e.diger, QStringLiteral("x"));
    QCoreApplication::processEvents();
    QCOMPARE(e.Soylenen(), QStringList{m});
    QCOMPARE(e.dogum->text(), QStringLiteral("31.02.2023"));
    // The save returns the refusal to its caller. The box does not tell it again, so the list
    // below still has one entry after the events have run.
    QCOMPARE(e.Kaydet(), m);
    QCoreApplication::processEvents();
    QCOMPARE(e.Soylenen(), QStringList{m});
    QCOMPARE(e.ds.FieldByName(QStringLiteral("DOGTRH")).AsDate(), QDate(1980, 5, 5));
    // Typed over, the box takes the date.
    e.TarihYaz(QStringLiteral("28022023"));
    // TarihYaz enters by Tab, so the new digits replace the refused text, and the earlier refusal
    // must not stop this save.
    QCOMPARE(e.Kaydet(), QString());
    QCOMPARE(e.ds.FieldByName(QStringLiteral("DOGTRH")).AsDate(), QDate(2023, 2, 28));
  }

  // A text too long for its column is named by the box's caption, and told once.
  void uzunlukBaslikIleBirKez()
  {
    Ekran e;
    // The box already holds "ALİ" and the typing is added to it: 3 + 9 = 12 characters, the count
    // the message gives.
    e.Yaz(e.adi, QStringLiteral("MEHMETCAN"));
    e.diger->setFocus();               // leaving the box ...
    const QString kayit = e.Kaydet();  // ... for the save, as the screens' Kaydet does
    // Runs whatever leaving the box had queued. Since the save has already given the message, the
    // link must not tell it a second time, so hatalar has to stay empty.
    QCoreApplication::processEvents();
    QCOMPARE(kayit, QStringLiteral("'Adı' alanı en çok 5 karakter alabilir; girilen değer 12 karakter."));
    QCOMPARE(e.hatalar, QStringList());
    // Left alone, the box says it itself, once.
    e.adi->setFocus();
    // The same move without a save: now nobody else tells the user, so the link has to, exactly
    // once.
    e.diger->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(e.hatalar.size(), 1);
    QVERIFY(e.hatalar.first().startsWith(QStringLiteral("'Adı' alanı")));
  }

  // A single-line box stores its text without the blanks around it, and refuses a control
  // character inside, naming the box; a memo keeps its lines and tabs as typed.
  void tekSatirMetin_data()
  {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("yapistir");
    QTest::addColumn<QString>("kayitli");  // as stored; the old value when refused
    QTest::addColumn<QString>("mesaj");
    // %1 names the character and %2 is its place, counted from 1 in the text as typed: in "AH",
    // tab, "MET" the tab is number 3.
    const QString ic = QStringLiteral("\"Diğer\" alanındaki metin tek satırlık bir alana yazılamayan bir karakter (%1, %2. "
                                      "karakter) içeriyor; metni yeniden yazın ya da yapıştırın.");
    QTest::newRow("blanks around, typed") << "diger"
                                          << "  AHMET  " << false << "AHMET"
                                          << "";
    QTest::newRow("a blank inside stays") << "diger"
                                          << "AHMET  CAN" << false << "AHMET  CAN"
                                          << "";
    QTest::newRow("a line feed pasted at the end") << "diger"
                                                   << " 32345678132 \n"
                                                   << true << "32345678132"
                                                   << "";
    QTest::newRow("a tab pasted at the end") << "diger"
                                             << "AHMET\t" << true << "AHMET"
                                             << "";
    QTest::newRow("a tab inside") << "diger"
                                  << "AH\tMET" << true << "ESKİ" << ic.arg(QStringLiteral("sekme")).arg(3);
    QTest::newRow("a line feed inside") << "diger"
                                        << "3234\n5678132" << true << "ESKİ" << ic.arg(QStringLiteral("satır sonu")).arg(5);
    QTest::newRow("U+0001") << "diger" << QStringLiteral("AH") + QChar(1) + QStringLiteral("MET") << true << "ESKİ"
                            << ic.arg(QStringLiteral("denetim karakteri U+0001")).arg(3);
    // The blanks in front would be dropped on storing but still count here: blank, blank, A,
    // U+001F makes the bad character number 4, the place the user sees in the box.
    QTest::newRow("counted with the blanks in front") << "diger" << QStringLiteral("  A") + QChar(0x1f) << true << "ESKİ"
                                                      << ic.arg(QStringLiteral("denetim karakteri U+001F")).arg(4);
    QTest::newRow("a memo keeps its lines") << "notlar"
                                            << " satır 1\n\tsatır 2 " << true << " satır 1\n\tsatır 2 "
                                            << "";
  }
  void tekSatirMetin()
  {
    QFETCH(QString, kutu);
    QFETCH(QString, yazilan);
    QFETCH(bool, yapistir);
    QFETCH(QString, kayitli);
    QFETCH(QString, mesaj);
    Ekran e;
    e.ds.Edit();
    // Both columns get an old value, so a refusal can be told from a store: a refused text must
    // leave "ESKİ" there and not a null.
    for (const char* alan : {"DIGER", "NOTLAR"})
      e.ds.FieldByName(QLatin1String(alan)).SetValue(QStringLiteral("ESKİ"));
    e.ds.Post();
    // The cast gives the two branches a common type; QLineEdit* and QPlainTextEdit* do not convert
    // to each other.
    QWidget* w = kutu == QLatin1String("diger") ? static_cast<QWidget*>(e.diger) : e.notlar;
    // The old text is selected so that the new one replaces it. Gir's plain setFocus() selects
    // nothing by itself, and the text would otherwise be added to "ESKİ".
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
      m->selectAll();
    else
      e.diger->selectAll();
    e.Gir(w, yazilan, yapistir);
    e.adi->setFocus();  // left: said once, as the save says it
    QCoreApplication::processEvents();
    QCOMPARE(e.hatalar, mesaj.isEmpty() ? QStringList{} : QStringList{mesaj});
    QCOMPARE(e.Kaydet(), mesaj);  // a box still holding what it refused refuses the save
    QCOMPARE(e.ds.FieldByName(kutu.toUpper()).AsString(), kayitli);
    if (mesaj.isEmpty() && w == e.diger)
      QCOMPARE(e.diger->text(), kayitli);  // the box shows what is stored
  }

  // A whole number's box takes no decimals: refused as typed, naming the box.
  void tamSayiKutusu_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("mesaj");
    // Rounding would store 0 or 1, neither of which was typed. "12," and "12,0" further down pass
    // because nothing is lost: both are exactly 12.
    QTest::newRow("0,5") << "0,5"
                         << "'Miktar' alanı için \"0,5\" geçerli bir tamsayı değil.";
    QTest::newRow("1.000") << "1.000"
                           << "";
    QTest::newRow("12,") << "12,"
                         << "";
    QTest::newRow("12,0") << "12,0"
                          << "";
  }
  void tamSayiKutusu()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, mesaj);
    Ekran e;
    e.Yaz(e.miktar, yazilan);
    QCOMPARE(e.Kaydet(), mesaj);
    // The expected number comes from KorSayiOku on the same text, so the box and the reader have
    // to agree: "1.000" is 1000 for both.
    if (mesaj.isEmpty())
      QCOMPARE(e.ds.FieldByName(QStringLiteral("MIKTAR")).AsInteger(), int(KorSayiOku(QString(), yazilan)));
    else
      QVERIFY(e.ds.FieldByName(QStringLiteral("MIKTAR")).IsNull());
  }

  void kutuBasligi()
  {
    Ekran e;
    QCOMPARE(KorKutuBasligi(e.adi), QStringLiteral("Adı"));
    QCOMPARE(KorKutuBasligi(e.cep), QStringLiteral("Cep Tel."));
    QCOMPARE(KorKutuBasligi(e.diger), QStringLiteral("Diğer"));
    // A grid of label, box, label, box names each box by the label left of it.
    QWidget izgara;
    // The grid is never shown: the caption is found from the positions in the layout, not from
    // where the widgets are drawn.
    auto* g = new QGridLayout(&izgara);
    auto* kabul = new QLineEdit;
    auto* onay = new QLineEdit;
    auto* tek = new QLineEdit;
    g->addWidget(new QLabel(QStringLiteral("Numune Kabul:")), 0, 0);
    g->addWidget(kabul, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Numune &Onay")), 0, 2);
    g->addWidget(onay, 0, 3);
    // Nothing stands left of this box, and the label above it in the same column must not be
    // borrowed, so its caption is empty.
    g->addWidget(tek, 1, 0);
    QCOMPARE(KorKutuBasligi(kabul), QStringLiteral("Numune Kabul"));
    QCOMPARE(KorKutuBasligi(onay), QStringLiteral("Numune Onay"));
    QCOMPARE(KorKutuBasligi(tek), QString());
  }

  // What the server cannot hold is refused before any statement, naming the field.
  void sunucununTutamayacagiMetin_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("mesaj");
    // The NUL is joined in as a QChar because a character inside a plain C string would end it
    // there. It follows A and L, so the message counts it as number 3.
    QTest::newRow("NUL") << QStringLiteral("AL") + QChar(0) + QStringLiteral("İ")
                         << "\"Adı\" alanındaki metin kaydedilemeyen bir karakter (NUL, 3. karakter) içeriyor.";
    // A high surrogate needs a low one right after it. Alone it is half a character and has no
    // valid UTF-8 form; the next row has the other half alone.
    QTest::newRow("lone high surrogate") << QStringLiteral("A") + QChar(0xD83D)
                                         << "\"Adı\" alanındaki metin yarım kalmış bir karakter (2. karakter) içeriyor; "
                                            "metni yeniden yazın ya da yapıştırın.";
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00))
                                        << "\"Adı\" alanındaki metin yarım kalmış bir karakter (1. karakter) içeriyor; "
                                           "metni yeniden yazın ya da yapıştırın.";
    // The four bytes are one character outside the 16-bit range and become a high and a low
    // surrogate in the QString. The check must accept the two together and not refuse surrogates
    // as such.
    QTest::newRow("a whole pair") << QString::fromUtf8("A\xF0\x9F\x98\x80") << "";
  }
  void sunucununTutamayacagiMetin()
  {
    QFETCH(QString, metin);
    QFETCH(QString, mesaj);
    Ekran e;
    // The label is what the message quotes; without it the column would not be called "Adı".
    e.ds.FieldByName(QStringLiteral("ADI")).SetDisplayLabel(QStringLiteral("Adı"));
    e.ds.Edit();
    // The refusal comes from SetValue itself, while the row is being edited and before a Post, and
    // the field then still holds "ALİ".
    QCOMPARE(Hata([&] { e.ds.FieldByName(QStringLiteral("ADI")).SetValue(metin); }), mesaj);
    QCOMPARE(e.ds.FieldByName(QStringLiteral("ADI")).AsString(), mesaj.isEmpty() ? metin : QStringLiteral("ALİ"));
    // A statement's own value: refused before it reaches the server.
    if (!mesaj.isEmpty())
      QVERIFY(Hata([&] { KorMetinDenetle(QString(), metin); }).startsWith(QStringLiteral("Girilen metin")));
  }
};

QTEST_MAIN(TestKorGirdi)
#include "test_korgirdi.moc"
