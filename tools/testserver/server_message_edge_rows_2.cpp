/*
 * Instantiates part 2 of the edge rows, declared extern elsewhere.
 */
#include "tools/testserver/server_message_edge_rows.h"

namespace testserver {
TESTSERVER_EDGE_ROWS_PART(2)
}  // namespace testserver
