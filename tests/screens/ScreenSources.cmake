# The sources of the screens program that every backend shares: the driver,
# the list of pictures and the dialog openers. Included by tests/screens (Qt)
# and tests/win32ui (Win32), which add their backend's hook.
set(VK_SCREENS_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(VK_SCREENS_SOURCES
  "${VK_SCREENS_DIR}/screens_main.cpp" "${VK_SCREENS_DIR}/ScreenList.cpp" "${VK_SCREENS_DIR}/basic_screens.cpp"
  "${VK_SCREENS_DIR}/review_screens.cpp" "${VK_SCREENS_DIR}/addendum_screens.cpp")
