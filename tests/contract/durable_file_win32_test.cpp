// The Windows version of the settings file's operating-system calls under
// their contract, run under Wine.
#include "tests/contract/durable_file_contract.h"

namespace yy::contract {

// Under the lock a writer uses one fixed name beside the file.
YY_DURABLE_FILE_CONTRACT(Win32, VersionsDatedAfter, ".new");

}  // namespace yy::contract
