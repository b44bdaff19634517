#include "monitor/CommandList.h"

namespace kelsun {

std::vector<std::string> ParseCommandList(std::string_view fileBytes) {
    std::vector<std::string> items;
    while (!fileBytes.empty()) {
        const std::size_t end = fileBytes.find('\n');
        std::string_view line = fileBytes.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        items.emplace_back(line);
        fileBytes.remove_prefix(end == std::string_view::npos ? fileBytes.size() : end + 1);
    }
    return items;
}

} // namespace kelsun
