// quorvane: the desktop tool. Every value is typed and shown as hexadecimal text. The process is kept from
// being dumped: a core file or a debugger's attach would read the keys and plaintexts of its pages.
#include <sys/prctl.h>

#include "quorvane_app.h"

int main(int argc, char** argv) {
    (void)prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    CquorvaneApp app(argc, argv);
    app.InitInstance();
    return app.ExitStatus();
}
