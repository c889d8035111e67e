#include "YeniProtokol.h"

struct TYeniProtokol::Impl {};

TYeniProtokol::TYeniProtokol(QWidget* desk) : m_desk(desk) {}

TYeniProtokol::~TYeniProtokol()
{
  delete d;
}

bool TYeniProtokol::Calistir(const TBankoGirdi&, TYeniProtokolTuru)
{
  YeniKimlikRef = -1;
  YeniHstKabulRef = -1;
  OdakAlan.clear();
  return false;
}
