// The POSIX version of the settings file's operating-system calls under
// their contract.
#include "tests/contract/durable_file_contract.h"

namespace yy::contract {

YY_DURABLE_FILE_CONTRACT(Posix, HoldsTheVersionOpen);

}  // namespace yy::contract
