#pragma once
#include <QString>
#include <QtGlobal>

// The test server as an administrator types it into a server box: "host" or "host:port".
inline QString TestServerBox()
{
  QString s = qEnvironmentVariable("PGHOST");
  if (qEnvironmentVariableIsSet("PGPORT"))
    s += QLatin1Char(':') + qEnvironmentVariable("PGPORT");
  return s;
}
