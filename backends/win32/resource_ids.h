// The numbers of the program's resources, shared by the resource script and
// the code that finds them.
#pragma once

#define YY_ICON_PROGRAM 1
#define YY_ASSET_APP_ICO 101
#define YY_ASSET_DEFAULT_ICO 102
#define YY_ASSET_MAIN_SKIN 103
#define YY_ASSET_ABOUT_SKIN 104
#define YY_ASSET_ABOUT_TOP_STRIP 105
#define YY_ASSET_ABOUT_BOTTOM_STRIP 106
