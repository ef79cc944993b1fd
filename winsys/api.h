// Export marker of libwinsys.so: the library is built with hidden visibility, so everything other
// libraries and programs call carries this.
#pragma once

#define WINSYS_API __attribute__((visibility("default")))
