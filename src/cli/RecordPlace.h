#pragma once

#include <string>

namespace kelsun {

// Where the production line's records are: --db as given, or by default records.sqlite in the
// program's data folder, the one the window keeps its backups in ($XDG_DATA_HOME/kelsun, else
// ~/.local/share/kelsun). Empty, with `error` set, when there is no home folder to find it in.
struct RecordPlace {
    std::string where; // what OpenRecordStore takes
    std::string error;
};
RecordPlace ChooseRecordPlace(const std::string& given);

// The place as it may be shown: a PostgreSQL connection's password (in its user part or a
// password= parameter) masked, since a connection string may carry it in the clear.
std::string ShownRecordPlace(const std::string& where);

} // namespace kelsun
