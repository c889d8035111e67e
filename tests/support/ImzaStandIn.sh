#!/bin/sh
# A stand-in for the doctor's e-signature program. It records its arguments and working
# folder in the files named by IMZA_KAYIT (folder, then one argument a line as
# "<count>" and the arguments each in its own file) and prints the file IMZA_CIKTI as it
# stands, half on its standard output and half on its standard error. IMZA_BEKLE=1 makes
# it never end: it becomes the waiting process itself, so stopping it leaves nothing behind.
kayit="${IMZA_KAYIT:-/dev/null}"
pwd > "$kayit.klasor"
echo "$#" > "$kayit.sayi"
printf '%s' "$1" > "$kayit.arg1"
printf '%s' "$2" > "$kayit.arg2"
if [ "$IMZA_BEKLE" = "1" ]; then
  echo $$ > "$kayit.pid"
  exec sleep 600
fi
if [ -n "$IMZA_HATA" ]; then
  printf '%s' "$IMZA_HATA" >&2
fi
if [ -n "$IMZA_CIKTI" ] && [ -f "$IMZA_CIKTI" ]; then
  cat "$IMZA_CIKTI"
fi
exit 0
