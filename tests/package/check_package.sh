#!/usr/bin/env bash
# The Debian package works, not only the build folder: builds it from the build folder, unpacks
# it into a scratch root and, with the installed programs only, creates a schema and demo data
# on the test server and writes a month's invoices as PDF through the server registry.
#   check_package.sh BUILD_DIR      (KTV_TEST_HOST/PORT/USER/PASSWORD name the test server)
set -euo pipefail
build=$1
scratch=$(mktemp -d /tmp/ktv-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/ktv_*_amd64.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no ktv_<version>_amd64.deb"
# The dependencies come from the libraries the programs link.
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"
dpkg-deb -f "$deb" Depends | grep -q 'libmariadb3' || fail "Depends lacks the MariaDB client"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/ktv usr/bin/ktv-batch usr/share/ktv/schema/main.sql usr/share/ktv/data/ktv.ini \
         usr/share/ktv/data/Rendszer/Tipus.dat usr/share/applications/ktv.desktop \
         usr/share/icons/hicolor/scalable/apps/ktv.svg usr/share/man/man1/ktv.1.gz \
         usr/share/man/man1/ktv-batch.1.gz; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
zcat "$root/usr/share/man/man1/ktv-batch.1.gz" | grep -q 'KTV_DB_PASSWORD' ||
  fail "the ktv-batch manual page does not carry its help"
grep -q '^Exec=ktv$' "$root/usr/share/applications/ktv.desktop" || fail "desktop entry"

# The installed programs, started from a folder that holds nothing of the project.
work=$scratch/work
mkdir -p "$work"
cd "$scratch"
export KTV_DB_PASSWORD=$KTV_TEST_PASSWORD QT_QPA_PLATFORM=offscreen
db=ktv_package_$$
conn=(--host "$KTV_TEST_HOST" --port "$KTV_TEST_PORT" --user "$KTV_TEST_USER" --database "$db"
      --netphone-database "${db}_netphone" --ticket-database "${db}_ticket" --workdir "$work")
batch() { "$root/usr/bin/ktv-batch" "${conn[@]}" "$@"; }
cleanup_db() {
  mariadb --no-defaults -h"$KTV_TEST_HOST" -P"$KTV_TEST_PORT" -u"$KTV_TEST_USER" \
    -p"$KTV_TEST_PASSWORD" -e "DROP DATABASE IF EXISTS $db; DROP DATABASE IF EXISTS ${db}_netphone;
    DROP DATABASE IF EXISTS ${db}_ticket" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup_db EXIT
batch schema create >/dev/null || fail "installed ktv-batch: schema create failed"
batch demo-data --subscribers 40 --seed 3 >/dev/null || fail "installed ktv-batch: demo-data failed"
batch server add Csomag >/dev/null || fail "installed ktv-batch: server add failed"
month=$(mariadb --no-defaults -N -h"$KTV_TEST_HOST" -P"$KTV_TEST_PORT" -u"$KTV_TEST_USER" \
  -p"$KTV_TEST_PASSWORD" "$db" -e "SELECT DATE_FORMAT(MAX(datum), '%Y %c') FROM invoices WHERE jel = 'S'")
[ -n "$month" ] && [ "$month" != NULL ] || fail "the demo data holds no invoice"
read -r year mon <<<"$month"
KTV_WORKDIR=$work "$root/usr/bin/ktv" CreateMonthlyPdf --server Csomag --year "$year" \
  --month "$mon" >"$scratch/pdf.log" 2>&1 || { cat "$scratch/pdf.log" >&2; fail "installed ktv CreateMonthlyPdf failed"; }
pdfs=$(find "$work" -name '*.pdf' | wc -l)
[ "$pdfs" -gt 0 ] || { cat "$scratch/pdf.log" >&2; fail "installed ktv CreateMonthlyPdf wrote no PDF"; }
echo "package: $(basename "$deb") installs and works ($pdfs PDF files for $year-$mon)"
