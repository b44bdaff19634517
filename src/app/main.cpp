#include "app/KelsunApp.h"

int main(int argc, char** argv) {
    kelsun::CKelsunApp app(argc, argv);
    return app.InitInstance();
}
