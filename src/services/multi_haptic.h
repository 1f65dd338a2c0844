// Part of the native plugin layer, kept for its place beside VosselUtil: it has no fields and
// no operations.
#pragma once

namespace brick {

class MultiHaptic {};

}  // namespace brick
