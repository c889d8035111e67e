#pragma once
#include "KorDataSet.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class TDM;
namespace Soap {
class TSoapClient;
}
namespace OdemeBilgisiIslemleri1 {
class OdemeSorguGirisDVO;
class OdemeSorguOkuCevapDVO;
}
namespace FaturaBilgisiIslemleri1 {
class FaturaOkuCevapDVO;
}

// The work of the older MEDULA transfer screen without its window: the payment information of
// an admission built from its row, lines and diagnoses and sent, the payment state read back,
// summary invoices, their cancel and read, the payment read, and the dumps of the answers.
// Every step tells its lines through Yaz (the screen puts them in its log pane and the
// operational log); the states and columns it stores go through the MEDULA steps of the domain.
class TMedula2Islem {
public:
  explicit TMedula2Islem(TDM& Dm);
  ~TMedula2Islem();
  TMedula2Islem(const TMedula2Islem&) = delete;
  TMedula2Islem& operator=(const TMedula2Islem&) = delete;

  // One line of the log.
  std::function<void(const QString&)> Yaz;

  // The service lines and diagnoses of one admission (parameter HSTKABULREF).
  TKorQuery QAlinanHizmet;
  TKorQuery QTanilar;
  void AlinanHizmetAc(int HstKabulRef);
  void AlinanHizmetKapat();

  // The admission of Kabul's current row (a list over TBL_HSTKABUL with the department's
  // branch code): its request from the open lines and diagnoses; its transfer, with three
  // attempts; its payment control.
  std::unique_ptr<OdemeBilgisiIslemleri1::OdemeSorguGirisDVO> OdemeIstegi(TKorDataSet& Kabul);
  void ProtokolAktar(TKorDataSet& Kabul);
  void OdemeDurumKontrol(TKorDataSet& Kabul);
  // Summary invoices of every admission of Liste, kIcmalTakipSayisi follow-up numbers each;
  // the current row is left on the last one sent.
  void IcmalFaturalandir(TKorDataSet& Liste, QDate FaturaTrh, const QString& FaturaNo);
  void FaturaIptal(const QString& TeslimNo);
  void FaturaOku(const QString& TeslimNo);
  // OnEk: the row's reference and the follow-up number the lines begin with.
  void OdemeOku(const QString& OnEk, const QString& TakipNo);

  // The answers written into the log, label and value a line.
  void OdemeDokumu(const OdemeBilgisiIslemleri1::OdemeSorguOkuCevapDVO& Cevap);
  void FaturaDokumu(const FaturaBilgisiIslemleri1::FaturaOkuCevapDVO& Cevap);
  // Two empty lines, the heading and an empty line.
  void LogBasligi(const QString& Baslik);

  // Follow-up numbers per summary invoice.
  static constexpr int kIcmalTakipSayisi = 49;

  // The texts the lines are made of: a reference in ten digits, a day as dd.MM.yyyy, an
  // amount with two decimals the Turkish way.
  static QString On(int Ref);
  static QString Gun(const QDate& d);
  static QString Tutar(double v);
  // The row's reference (0 on an empty or closed list) and a column's text.
  static int SatirRef(TKorDataSet& Kabul);
  static QString SatirMetni(TKorDataSet& Kabul, const char* Alan);
  // "REF in ten digits, two blanks, follow-up number, two blanks"
  static QString OnEk(TKorDataSet& Kabul);

private:
  void Log(const QString& t);
  void Baglan(Soap::TSoapClient& Client);
  void SatirHatasi(const QString& RefNo, const QString& IslemSiraNo, const QString& HataKodu, const QString& HataMesaji);

  TDM& m_dm;
  std::unique_ptr<Soap::TSoapClient> HTTPRIO3;  // payment information
  std::unique_ptr<Soap::TSoapClient> HTTPRIO4;  // payment status control
  std::unique_ptr<Soap::TSoapClient> HTTPRIO5;  // invoice information
};
