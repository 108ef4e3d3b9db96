// Kavix: the song catalogue of seven karaoke makers and the remote control
// of their machines through the Kavix transmitter unit.

#include "KavixApp.h"

int main(int argc, char** argv)
{
    CKavixApp app(argc, argv);
    if (!app.InitInstance(app.arguments()))
        return 1;
    return app.exec();
}
