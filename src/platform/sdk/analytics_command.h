// The testers' analytics command: lists what the local analytics SDK recorded in a data folder.
//
//   analytics            one line per record, oldest first: id, session, time (seconds, three
//                        decimals), kind, name, detail, tab-separated; a tab, line break or
//                        backslash inside a text is written \t, \n, \r or as two backslashes
//   analytics --json     the same records, one JSON object per line (JSON Lines)
//
// The database is only read: nothing is created or changed. Exit codes: 0 listed (an absent
// database lists nothing, with a note on `err`), 1 the database cannot be read, 2 bad usage.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

// `args` are the words after the command's own name; `dataFolder` is the resolved data folder.
int RunAnalyticsCommand(const std::vector<std::string>& args,
                        const std::filesystem::path& dataFolder, std::ostream& out,
                        std::ostream& err);

}  // namespace engine
