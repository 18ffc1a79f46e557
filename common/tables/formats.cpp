// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/formats.h"

#include "common/tables/fcitx_table.h"
#include "common/tables/ibus_table.h"
#include "common/tables/phrase_list.h"
#include "common/tables/rime_table.h"
#include "common/tables/utf8_table.h"

namespace glyphora {

// Sends a table to the reader or writer of its format. The utf8 case breaks out to the call after
// the switch, which also gives the function a return for a value outside the enumerators; with no
// default, a compiler can warn of a format added without a case.
Table read_peer_table(PeerFormat format, int fd, const std::string& name, TableRead& read) {
    switch (format) {
    case PeerFormat::fcitx: return read_fcitx_table(fd, name, read);
    case PeerFormat::ibus: return read_ibus_table(fd, name, read);
    case PeerFormat::rime: return read_rime_table(fd, name, read);
    case PeerFormat::phrases: return read_phrase_list(fd, name, read);
    case PeerFormat::utf8: break;
    }
    return read_utf8_table(fd, name, read);
}

// Must name the same formats as read_peer_table, or a format could be read by one module and
// written as UTF-8 by another.
void write_peer_table(PeerFormat format, const Table& table, TextWriter& out) {
    switch (format) {
    case PeerFormat::fcitx: write_fcitx_table(table, out); return;
    case PeerFormat::ibus: write_ibus_table(table, out); return;
    case PeerFormat::rime: write_rime_table(table, out); return;
    case PeerFormat::phrases: write_phrase_list(table, out); return;
    case PeerFormat::utf8: break;
    }
    write_utf8_table(table, out);
}

}  // namespace glyphora
