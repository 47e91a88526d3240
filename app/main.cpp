// quorvane: the desktop tool. Every value is typed and shown as hexadecimal text.
#include "quorvane_app.h"

int main(int argc, char** argv) {
    CquorvaneApp app(argc, argv);
    app.InitInstance();
    return app.ExitStatus();
}
