#include "winsys/backend.h"

namespace winsys::detail {

std::unique_ptr<Backend> make_x11_backend(const char*) {
    return nullptr;
}

} // namespace winsys::detail
