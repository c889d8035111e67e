#pragma once
#include "ReportF.h"

// "Fatura Listesi": the print form of one invoice (design 224), which the invoice list makes
// for each invoice it prints.
class TFormFaturaR : public TFormReportF {
  Q_OBJECT
  Q_PROPERTY(int FaturaRef MEMBER FaturaRef)
public:
  explicit TFormFaturaR(QWidget* parent = nullptr);
  ~TFormFaturaR() override;

  int FaturaRef = -1;
  TKorQuery QFatura, QFaturaSatir, QTanilar;
  TKorReport ReportFaturaForm;
  TKorReportDBDataSet frxFatura{QStringLiteral("FaturaR_Fatura"), &QFatura};
  TKorReportDBDataSet frxFaturaSatir{QStringLiteral("FaturaR_FaturaSatir"), &QFaturaSatir};
  TKorReportDBDataSet frxKurum{QStringLiteral("FaturaR_Kurum"), &QKurum};
  TKorReportDBDataSet frxTanilar{QStringLiteral("FaturaR_Tanilar"), &QTanilar};

  // Opens the invoice's data and lays the report out; false with ErrorText of the report.
  bool Hazirla();
  void VerileriKapat();
  void ActionGosterExecute() override;  // preview
  void ActionTasarlaExecute();
  // The list's query as printed: the invoice with its unit, sub-institution and patient.
  static QString FaturaSql(bool DoktorKlinik = false);
};
