# Sourced by the scripts that drive the client through a sign-in on the demo platform.

# sign_in_script HOST [LINE...]: the driver script that signs in by user name as the demo user on
# the demo platform at HOST, checks that Home shows the demo's first device, runs each LINE, and
# quits.
sign_in_script() {
  local host=$1
  shift
  cat <<TXT
tab 1
type uiTextField_Server $host
type uiTextFileld_UserName demo
type uiTextField_Password 123456
tap uiButton_Login
wait 2
expect HomeViewController
expect Shuttle 01
TXT
  local line
  for line in "$@"; do
    echo "$line"
  done
  echo quit
}
