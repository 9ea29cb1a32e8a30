// Until the profile's issue builds the profile, the registry's Meta is this empty one.
#include "Global/MetaData.h"

#include "Global/Global.h"

MetaData& Global::Meta() {
    static MetaData meta;
    return meta;
}
