/*
 * Finds a grid's stamp table by its address, adding one if absent.
 */
#include "stats/render_context.h"

RenderContext render_context_detail::processContext;

std::uint64_t* WalkStamps::stampsOf(const void* grid, std::size_t count) {
    for (Table& table : tables) {
        if (table.grid != grid) continue;
        // Growing may invalidate pointers returned earlier for this grid.
        if (table.stamps.size() < count) table.stamps.resize(count, 0);
        return table.stamps.data();
    }
    tables.push_back(Table{grid, std::vector<std::uint64_t>(count, 0)});
    return tables.back().stamps.data();
}
