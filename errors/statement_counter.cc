// The start of the statements and the rare way of a pending error.
#include "errors/statement_counter.h"

#include "errors/failures.h"

void start_statements() { the_statements = StatementState{}; }

void report_pending_error() { report_error(the_statements.pending_error); }
