/*
 * Adds a start's file arguments to the list, then selects and plays the first one added; a
 * hand-over with no arguments only brings the window back.
 */
#include "app/ways_in.h"

#include "app/frame.h"
#include "context/app.h"
#include "playback/transport.h"
#include "playlist/ways_in.h"

namespace yy {

bool OpenArguments(App& app, const OpenRequest& request) {
    const int first = AddArguments(app, request);
    // A negative first index means no argument gave a usable file, so nothing is selected or
    // played.
    if (first < 0) return false;
    app.ui().超级列表框1.setSelection(first);
    PlaySelectedRow(app);
    return true;
}

void OnHandedOver(App& app, const OpenRequest& request) {
    if (request.arguments.empty())
        BringBackMainWindow(app);
    else
        OpenArguments(app, request);
}

}  // namespace yy
