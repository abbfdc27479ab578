# Sourced: AS_ROOT, the prefix that runs a command as root here: plain `env` for root, `sudo -n`
# for a user who may use it without a password (keeping the clean room's cache and CI's flag),
# and unset when neither (test with [[ -v AS_ROOT ]]).
if [[ $(id -u) -eq 0 ]]; then
  AS_ROOT=(env)
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  AS_ROOT=(sudo -n --preserve-env=CLEAN_ROOM_CACHE,CI)
else
  unset AS_ROOT
fi
