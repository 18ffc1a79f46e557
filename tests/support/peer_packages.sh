# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the whole-table tests: the Debian package that ships a peer
# table, for the message of a test skipped without it.
package_of() {
  case $1 in
    */libime/*) echo libime-data ;;
    */rime-data/wubi86.*) echo rime-data-wubi ;;
    */rime-data/cangjie5.*) echo rime-data-cangjie5 ;;
    */rime-data/luna_pinyin.*) echo rime-data-luna-pinyin ;;
    */rime-data/stroke.*) echo rime-data-stroke ;;
    */rime-data/pinyin_simp.*) echo rime-data-pinyin-simp ;;
    */ibus-table/tables/cangjie5.db) echo ibus-table-cangjie5 ;;
    */ibus-table/tables/wubi-*) echo ibus-table-wubi ;;
    */ibus-table/tables/cantonese.db) echo ibus-table-cantonese ;;
    *) echo unknown ;;
  esac
}
