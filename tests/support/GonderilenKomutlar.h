#pragma once
// The statements a data module sends while this lives, recorded in order; the recorder is taken
// off again when it goes. Say("part") counts those holding the part (letter case aside).
#include "KorDataM.h"

#include <QStringList>
#include <algorithm>

class TGonderilenKomutlar {
public:
  explicit TGonderilenKomutlar(TKorDM& dm) : m_dm(dm)
  {
    m_dm.SetStatementRecorder([this](const QString& s) { Komutlar << s; });
  }
  ~TGonderilenKomutlar() { m_dm.SetStatementRecorder({}); }
  TGonderilenKomutlar(const TGonderilenKomutlar&) = delete;
  TGonderilenKomutlar& operator=(const TGonderilenKomutlar&) = delete;

  int Say(const char* parca) const
  {
    return int(std::count_if(Komutlar.cbegin(), Komutlar.cend(),
                             [parca](const QString& s) { return s.contains(QLatin1String(parca), Qt::CaseInsensitive); }));
  }
  void Temizle() { Komutlar.clear(); }

  QStringList Komutlar;

private:
  TKorDM& m_dm;
};
