# The switch-off request through the login manager over D-Bus. Included by
# the Qt backend; the power tests include it too when building on their own.
include_guard(GLOBAL)

find_package(Qt6 REQUIRED COMPONENTS Core DBus)

add_library(yy_qt_power STATIC ${CMAKE_CURRENT_LIST_DIR}/logind_power.cpp)
target_include_directories(yy_qt_power PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(yy_qt_power PUBLIC yy_platform Qt6::Core Qt6::DBus PRIVATE yy_warnings)
