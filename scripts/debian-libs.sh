# Sourced by the scripts that build libraries from their Debian source packages, at the versions
# of the machine's -dev packages, into a prefix cached under ~/.cache/tidyshop (the browser's in
# scripts/web/build-libs.sh, the desktop's in scripts/build-desktop-libs.sh). The caller sets
# libs_tag (its name in messages) and repo, and runs under `set -euo pipefail`.

cache="${XDG_CACHE_HOME:-${HOME}/.cache}/tidyshop"
# The source packages both builds read (the folder is named for the browser's, which came first).
src_cache="${cache}/web-src"
mkdir -p "${src_cache}"

# The arguments: [-j N] (jobs, the cores by default, at most 8) into `jobs`.
libs_jobs() {
  jobs="$(nproc)"
  while [ $# -gt 0 ]; do
    case "$1" in
      -j) jobs="$2"; shift 2 ;;
      -j*) jobs="${1#-j}"; shift ;;
      *) echo "${libs_tag}: unknown argument $1" >&2; exit 2 ;;
    esac
  done
  [ "${jobs}" -gt 8 ] && jobs=8
  return 0
}

# -dev packages -> ver_of[source package]=version, and `versions`, one "source=version" a line.
declare -A ver_of
versions=""
libs_versions() {
  local dev line src
  for dev in "$@"; do
    line="$(dpkg-query -W -f='${source:Package} ${source:Version}' "${dev}")"
    src="${line% *}"
    ver_of[${src}]="${line#* }"
    versions+="${src}=${ver_of[${src}]}"$'\n'
  done
}

# The prefix under folder $1 of the cache, linked as $2 (a path in the repository), of the key
# that hashes the versions, $3 (the compiler's banner) and the recipe (the caller's script `self`
# and this one). When it is built already, links it, prints it and ends the script; else waits for
# any other build of the same key (several worktrees may ask at once) and sets prefix, log and work
# for this one.
libs_open_prefix() {
  local libs_cache="${cache}/$1" link="$2" recipe key
  libs_compiler="$3"
  recipe="$(cat "${self}" "${BASH_SOURCE[0]}" | sha256sum)"
  key="$(printf '%s\n%s\n%s\n' "${versions}" "${libs_compiler}" "${recipe}" | sha256sum | cut -c1-16)"
  mkdir -p "${libs_cache}"
  prefix="${libs_cache}/${key}"
  libs_link="${link}"
  if [ -f "${prefix}/.complete" ]; then
    libs_link_prefix
    exit 0
  fi
  exec 9>"${libs_cache}/${key}.lock"
  flock 9
  if [ -f "${prefix}/.complete" ]; then
    libs_link_prefix
    exit 0
  fi
  log="${libs_cache}/${key}.log"
  : >"${log}"
  work="${libs_cache}/${key}.work"
  echo "${libs_tag}: building into ${prefix} (-j${jobs}), log ${log}" >&2
}

libs_link_prefix() {
  mkdir -p "$(dirname "${libs_link}")"
  ln -sfn "${prefix}" "${libs_link}"
  echo "${prefix}"
}

# ---- sources: apt-get source through a private apt configuration ---------------------------
apt_dir="${src_cache}/apt"
libs_apt_setup() {
  mkdir -p "${apt_dir}/sources" "${apt_dir}/lists/partial" "${apt_dir}/cache/archives/partial"
  apt_dir="${src_cache}/apt"

  # The system's Debian archive entry (deb822 or one-line form): its URI and keyring.
  local f
  system_uri=""
  system_key=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "${f}" ] || continue
    read -r system_uri system_key < <(awk '
      BEGIN { RS = ""; FS = "\n" }
      {
        uri = ""; key = ""; suite = 0
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/) { uri = $i; sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*/, "", uri) }
          if ($i ~ /^Signed-By:/) { key = $i; sub(/^Signed-By:[ \t]*/, "", key) }
          if ($i ~ /^Suites:/ && $i ~ /[ \t]bookworm([ \t]|$)/) suite = 1
        }
        if (suite && uri != "") { print uri, key; exit }
      }' "${f}") || true
    [ -n "${system_uri}" ] && break
  done
  if [ -z "${system_uri}" ] && [ -f /etc/apt/sources.list ]; then
    system_uri="$(awk '$1 == "deb" && $0 ~ / bookworm / {
        for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)"
  fi
  if [ -z "${system_uri}" ]; then
    echo "${libs_tag}: no Debian bookworm entry in the system's apt sources" >&2
    exit 1
  fi
  [ -n "${system_key}" ] || system_key=/usr/share/keyrings/debian-archive-keyring.gpg
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
    "${system_uri}" "${system_key}" >"${apt_dir}/sources/debian-src.sources"

  apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=${apt_dir}/sources"
    -o "Dir::State::Lists=${apt_dir}/lists" -o "Dir::Cache=${apt_dir}/cache"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User="$(id -un)")
}

apt_updated=0
apt_update() {
  if [ "${apt_updated}" -eq 0 ]; then
    apt-get "${apt_opts[@]}" -qq update >>"${log}" 2>&1
    apt_updated=1
  fi
}

# The archive keeps only the newest Debian revision of a release; when the desktop's revision is
# gone, the newest revision of the same upstream version is taken (same code plus later fixes).
archive_versions() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk -v p="$1" '
    /^Package:/ { cur = $2 } /^Version:/ && cur == p { print $2 }'
}

declare -A fetched_ver
fetch_source() {
  local src="$1" want="${ver_of[$1]}" ver
  ver="${want}"
  # A desktop revision the archive no longer had was resolved once: remember to which.
  local resolved="${src_cache}/${src}_${want#*:}.resolved"
  [ -f "${resolved}" ] && ver="$(cat "${resolved}")"
  if ! ls "${src_cache}/${src}_${ver#*:}.dsc" >/dev/null 2>&1; then
    apt_update
    if ! archive_versions "${src}" | grep -qxF "${want}"; then
      local upstream="${want%-*}"
      ver="$(archive_versions "${src}" | awk -v u="${upstream}" 'index($0, u "-") == 1' |
        sort -V | tail -n1)"
      if [ -z "${ver}" ]; then
        echo "${libs_tag}: the archive has no ${src} ${upstream}" >&2
        exit 1
      fi
      echo "${libs_tag}: ${src} ${want} is no longer in the archive; using ${ver}" >&2
      echo "${ver}" >"${resolved}"
    fi
    if ! ls "${src_cache}/${src}_${ver#*:}.dsc" >/dev/null 2>&1; then
      (cd "${src_cache}" && apt-get "${apt_opts[@]}" -qq source --download-only "${src}=${ver}") \
        >>"${log}" 2>&1 || { cat "${log}" >&2; exit 1; }
    fi
  fi
  fetched_ver[${src}]="${ver}"
}

libs_fetch_sources() {
  libs_apt_setup
  local src
  for src in "${!ver_of[@]}"; do fetch_source "${src}"; done
  rm -rf "${work}" "${prefix}"
  mkdir -p "${work}" "${prefix}"
}

# Runs in a subshell (its output is the folder); fetch_source has run for every source before.
unpack() {
  local src="$1" dir="${work}/src/$1"
  mkdir -p "${work}/src"
  dpkg-source --no-copy -x "${src_cache}/${src}_${fetched_ver[${src}]#*:}.dsc" "${dir}" \
    >>"${log}" 2>&1 || { cat "${log}" >&2; exit 1; }
  echo "${dir}"
}

run_logged() {
  echo "== $*" >>"${log}"
  if ! "$@" >>"${log}" 2>&1; then
    echo "${libs_tag}: failed: $*" >&2
    tail -n 80 "${log}" >&2
    echo "${libs_tag}: whole log: ${log}" >&2
    exit 1
  fi
}

# Writes what the prefix was built from, marks it complete and links it.
libs_finish() {
  {
    echo "# Debian source packages built into this prefix (source=version)"
    local src
    for src in "${!fetched_ver[@]}"; do echo "${src}=${fetched_ver[${src}]}"; done | sort
    echo "# ${libs_compiler}"
  } >"${prefix}/VERSIONS"
  rm -rf "${work}"
  touch "${prefix}/.complete"
  echo "${libs_tag}: done" >&2
  libs_link_prefix
}
