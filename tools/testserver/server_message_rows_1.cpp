/*
 * Instantiates the sample and zero appenders for the table's second quarter.
 */
#include "tools/testserver/server_message_rows.h"

namespace testserver {
TESTSERVER_SAMPLE_ROWS_PART(1)
}  // namespace testserver
