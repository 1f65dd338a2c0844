// The economy's tables as JSON lines, for designers checking the curves in a spreadsheet.
#pragma once

#include <ostream>

namespace brick {

// Writes, one JSON object per line:
//   {"table":"price","level":L,"coins":C}                    for L = 1..300
//   {"table":"multiplier","balanceLevel":B,"value":F,"text":T}   for B = 1..150
//   {"table":"payout","balanceLevel":B,"endFlower":n,"runFlower":l,"coins":C,"text":T}
//                                                    for B = 1..120, n = 1..12, l = 1..n
// `value` is the shortest decimal that reads back to the same float; a multiplier's `text` is its
// number text, a payout's `text` the result screen's multiplier text ("1+0.6").
void WriteEconomyTables(std::ostream& out);

}  // namespace brick
