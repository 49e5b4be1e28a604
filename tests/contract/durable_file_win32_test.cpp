// The Windows version of the settings file's operating-system calls under
// their contract, run under Wine.
#include "tests/contract/durable_file_contract.h"

namespace yy::contract {

YY_DURABLE_FILE_CONTRACT(Win32, VersionsDatedAfter);

}  // namespace yy::contract
