// profile_summary FILE.tvp: loads the profile and prints its bus id and number of meters, with a
// link control standing by, as a tool built on the libraries would.
#include <QCoreApplication>
#include <cstdio>

#include "link/TVcomm.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: profile_summary FILE.tvp\n");
        return 2;
    }
    zeq::TVcomm link;
    link.setRS232Connection(false);
    zeq::Profile profile;
    if (!profile.LoadProfileFromXMLFile(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "profile_summary: the profile could not be loaded\n");
        return 1;
    }
    std::printf("bus %s, %d meters\n", qPrintable(profile.BusID()), int(profile.Meters()->Count()));
    return 0;
}
