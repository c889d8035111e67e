# Shared by scripts/test, scripts/run and .ci/run. Source it; do not run it.

TIBROVA_PKGS=(g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-psql libqt6sql6-sqlite
  libssl-dev libgl-dev libpq-dev postgresql postgresql-client
  xvfb xauth poppler-utils fonts-dejavu-core fonts-liberation2
  adwaita-icon-theme qt6-translations-l10n xdg-utils
  libzint-dev qt6-svg-dev libxlsxwriter-dev libcurl4-openssl-dev unzip zbar-tools
  libminizip-dev libfreexl-dev python3 unrtf
  qt6-charts-dev libqt6opengl6-dev)

t_start=${t_start:-$SECONDS}
stamp() { echo "[tibrova +$((SECONDS - t_start))s] $*"; }

# Installs whatever of the package list (or of the packages named) is missing (apt-get update
# once, quietly).
ensure_packages() {
  local missing=() p pkgs=("$@")
  ((${#pkgs[@]})) || pkgs=("${TIBROVA_PKGS[@]}")
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Eksik paketler kuruluyor: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# configure_and_build SOURCE_DIR BUILD_DIR [BUILD_TYPE [TARGET...]]: everything, or only
# the targets named (and what they need).
configure_and_build() {
  local src=$1 build=$2 type=${3:-Debug}
  shift $(($# < 3 ? $# : 3))
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DTIBROVA_USE_CCACHE="${TIBROVA_USE_CCACHE:-ON}" \
    -DTIBROVA_DEBUG_INFO="${TIBROVA_DEBUG_INFO:-ON}" -DTIBROVA_WERROR="${TIBROVA_WERROR:-OFF}" -DTIBROVA_SANITIZE="${TIBROVA_SANITIZE:-OFF}" >/dev/null
  stamp "configured"
  local wall=$SECONDS cpu
  cpu=$(child_cpu_seconds)
  cmake --build "$build" ${1:+--target "$@"}
  stamp "built in $((SECONDS - wall)) s, $(awk -v a="$cpu" -v b="$(child_cpu_seconds)" 'BEGIN { printf "%.0f", b - a }') processor-seconds (user+sys)"
}

# The user and system seconds of this shell's finished children, summed (the kernel's
# cutime and cstime of the shell, in clock ticks).
child_cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($14 + $15) / hz }' "/proc/$$/stat"
}

PGBIN=$(pg_config --bindir 2>/dev/null || echo /usr/lib/postgresql/15/bin)

# Runs a server command as the owner of the data folder: PostgreSQL refuses root.
pg_as_owner() {
  local dir=$1; shift
  if [ "$(id -u)" -eq 0 ]; then
    (cd "$dir" && runuser -u postgres -- "$@")
  else
    (cd "$dir" && "$@")
  fi
}

# pg_private_start BASE PORT: a server with its data in BASE/data and its socket in BASE,
# no TCP at all. Creates the cluster on first use.
pg_private_start() {
  local base=$1 port=$2 fast=${3:-}
  mkdir -p "$base"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$base"
  chmod 700 "$base"
  if [ ! -f "$base/data/PG_VERSION" ]; then
    pg_as_owner "$base" "$PGBIN/initdb" -D "$base/data" -U postgres -A trust -E UTF8 \
      --locale=C.UTF-8 ${fast:+--no-sync} >/dev/null
  fi
  if ! pg_as_owner "$base" "$PGBIN/pg_ctl" -D "$base/data" status >/dev/null 2>&1; then
    local opts="-c listen_addresses='' -k $base -p $port"
    [ -n "$fast" ] && opts="$opts -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300"
    pg_as_owner "$base" "$PGBIN/pg_ctl" -D "$base/data" -l "$base/server.log" -w -t 60 -o "$opts" start >/dev/null
  fi
}

pg_private_stop() {
  local base=$1
  pg_as_owner "$base" "$PGBIN/pg_ctl" -D "$base/data" -m fast stop >/dev/null 2>&1 || true
}

# pg_create_db HOST PORT NAME: a database with Turkish ordering and upper-casing.
pg_create_db() {
  local host=$1 port=$2 name=$3
  if ! psql -h "$host" -p "$port" -U postgres -d postgres -tAc \
      "SELECT 1 FROM pg_database WHERE datname = '$name'" | grep -q 1; then
    psql -h "$host" -p "$port" -U postgres -d postgres -q -c \
      "CREATE DATABASE \"$name\" TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8' ENCODING 'UTF8'"
  fi
}
