# Sourced by the set-up scripts: apt-get that waits while another package
# manager (unattended upgrades, a software centre, another apt) holds the
# dpkg and apt locks, instead of failing at once.
#
# pv_apt_get ARGS... runs apt-get ARGS as root (through sudo when not root),
# non-interactively, once no process holds any of the locks; apt-get is also
# told to wait for the dpkg lock itself (DPkg::Lock::Timeout), for the moment
# between the check and its start. PV_DPKG_LOCKS (colon-separated) names other
# lock files, PV_DPKG_LOCK_TIMEOUT the most seconds to wait (an hour).

pv_dpkg_locks=/var/lib/dpkg/lock-frontend:/var/lib/dpkg/lock:/var/lib/apt/lists/lock:/var/cache/apt/archives/lock

# True while a process holds a POSIX lock (as apt and dpkg take) on FILE:
# /proc/locks names each locked file as MAJOR:MINOR:INODE.
pv_lock_held() {
  local file=$1 dev ino id
  [[ -e $file ]] || return 1
  read -r dev ino < <(stat -L -c '%D %i' "$file") || return 1
  dev=$((16#$dev))
  printf -v id '%02x:%02x:%d' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$ino"
  grep -q -- " $id " /proc/locks 2>/dev/null
}

# Returns once no lock is held, or 1 after the timeout.
pv_wait_for_dpkg_lock() {
  local timeout=${PV_DPKG_LOCK_TIMEOUT:-3600} waited=0 said=0 busy lock
  local -a locks
  IFS=: read -r -a locks <<<"${PV_DPKG_LOCKS:-$pv_dpkg_locks}"
  while :; do
    busy=
    for lock in "${locks[@]}"; do
      if pv_lock_held "$lock"; then busy=$lock; break; fi
    done
    [[ -z $busy ]] && return 0
    if ((!said)); then
      echo "Waiting for another package manager to finish (it holds $busy)..." >&2
      said=1
    fi
    if ((waited >= timeout)); then
      echo "$busy is still held after ${timeout} s: try again once the other package manager is done." >&2
      return 1
    fi
    sleep 1
    waited=$((waited + 1))
  done
}

pv_apt_get() {
  local -a as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "apt-get needs root, and there is no sudo: run this as root." >&2
      return 1
    fi
    as_root=(sudo)
  fi
  pv_wait_for_dpkg_lock || return 1
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="${PV_DPKG_LOCK_TIMEOUT:-3600}" "$@"
}
