# shellcheck shell=bash
# keep_manifest BUILD COMMAND...: runs a command that installs from the build
# folder (`cmake --install`, cpack) and then puts the folder's
# install_manifest.txt back as it was: it lists what the user's own last
# install put in place, which the README's uninstall removes. One such
# command at a time in a build folder, so that two tests never mix them up.
keep_manifest() {
  local build=$1
  shift
  (
    flock 9
    m=$build/install_manifest.txt
    saved=""
    if [ -f "$m" ]; then
      saved=$(mktemp)
      cat "$m" >"$saved"
    fi
    status=0
    "$@" || status=$?
    if [ -n "$saved" ]; then
      cat "$saved" >"$m"
      rm -f "$saved"
    else
      rm -f "$m"
    fi
    exit "$status"
  ) 9>"$build/.install.lock"
}
