# Helpers shared by scripts/run.sh and scripts/run-launcher.sh (sourced, not run).

# demo_data BUILD: writes the demo data set into BUILD/demo-data once (again when the generator is newer
# than the set) and prints the folder.
demo_data() {
  local build=$1 data=$1/demo-data
  if [ ! -e "$data/.complete" ] || [ "$build/tools/datagen/orvik-datagen" -nt "$data/.complete" ]; then
    rm -rf "$data.new"
    "$build/tools/datagen/orvik-datagen" "$data.new" >/dev/null
    touch "$data.new/.complete"
    rm -rf "$data"
    mv "$data.new" "$data"
  fi
  echo "$data"
}

# wait_for_port FILE: the port the test server printed into FILE, empty when it did not start in time.
wait_for_port() {
  local out=$1 port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/^orvik-testserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  echo "$port"
}
