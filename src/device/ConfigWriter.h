#pragma once

#include "device/DeviceSession.h"
#include "view/PageWrite.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kelsun {

// Writes what the pages show to the device, row by row, and keeps in the record each value the
// device acknowledged. Every page write ends at its first failing row with the write error box
// and a status line naming the page and the row; what was written before stays written. A stop
// or a lost port ends the whole write at once.

// Refuses, with a message in the log, a write to a device that identification did not find
// in this session (its type and slave address unknown); true when refused and nothing is sent.
bool RefuseUnidentifiedDevice(DeviceSession& session);

// Every page the device type and the tab set show, inside configuration mode, then leaving and
// entering configuration mode again (leaving makes the device apply the settings; both count as
// steps). Nothing is sent unless every page can take its fields (PagesWritable). True when
// every step succeeded; "OK" then, as `okLine` says.
bool WriteAll(DeviceSession& session, OkLine okLine = OkLine::Logged);
// Checks each page WriteAll writes as its own write checks it, sending nothing, so that one bad
// value leaves the device as it was rather than half written: a page that cannot take its
// fields shows its box and is reported as not written. True when every page can be written.
bool PagesWritable(DeviceSession& session);
// The pages WriteAll writes, in its order (page indexes).
std::vector<int> PagesToWrite(const DeviceSession& session);

// A page's own write request (no configuration mode). Codes without a page write nothing.
void WritePage(DeviceSession& session, PageWriteCode code);

// What a list or KT310-C page prepared (DeviceView::PreparePageWrite): its entry and the rest of
// its list, or its page write. A refusal sends nothing: its box is shown (when it has a text) and
// the page is reported as not written.
void WritePrepared(DeviceSession& session, int pageIndex, const PageWrite& write);

// `image`: the entry's bytes, then one byte with the entry's index. Writes that entry first,
// then every other entry of the list as the record holds it.
void WriteEntry(DeviceSession& session, EntryList list, std::span<const std::uint8_t> image);

void WriteBasic(DeviceSession& session);
void WriteNetwork(DeviceSession& session);
void WriteMqtt(DeviceSession& session);
void WriteTransMode(DeviceSession& session);
// The KT310-C sensor port; the pages have stored their values in the record already.
void WriteKT310Format(DeviceSession& session);
void WriteKT310Threshold(DeviceSession& session);

} // namespace kelsun
