/*
 * Keeps the registered sub-commands in one list sorted by name, so the usage text lists them in
 * order and a lookup searches by exact name.
 */
#include "command.h"

#include <algorithm>

namespace lumoraimg {

namespace {
std::vector<Command>& registry()
{
    // A function-local static is built on first use, so registrations from static initializers in
    // other files never find it unconstructed.
    static std::vector<Command> all;
    return all;
}
} // namespace

bool registerCommand(Command command)
{
    auto& all = registry();
    // The insertion point keeps the list sorted; a duplicate name goes before the existing entry,
    // so findCommand returns the newer one.
    const auto pos = std::lower_bound(all.begin(), all.end(), command.name,
                                      [](const Command& c, const QString& name) { return c.name < name; });
    all.insert(pos, std::move(command));
    return true;
}

const std::vector<Command>& commands()
{
    return registry();
}

const Command* findCommand(const QString& name)
{
    for (const auto& c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace lumoraimg
