#!/bin/sh
# LibreOffice headless on a private profile, so that runs never meet:
#   sh office.sh PROFILE_FOLDER SOFFICE_ARGUMENTS...
# A new profile would make LibreOffice run its drawing self-test first (as
# after every update of the program), which costs more than a short
# conversion itself; the profile is therefore made as one of a set-up office.
set -e
profile=$1
shift
mkdir -p "$profile/user"
[ -e "$profile/user/registrymodifications.xcu" ] || cat > "$profile/user/registrymodifications.xcu" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>99.0</value></prop></item>
</oor:items>
EOF
exec soffice "-env:UserInstallation=file://$profile" --headless "$@"
