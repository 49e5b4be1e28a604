// The POSIX version of the settings file's operating-system calls under
// their contract.
#include "tests/contract/durable_file_contract.h"

namespace yy::contract {

// A writer makes its new file under a fresh random name beside the file.
YY_DURABLE_FILE_CONTRACT(Posix, HoldsTheVersionOpen, ".Q1w2E3.new");

}  // namespace yy::contract
