# Sourced by the scripts that start vexlo-update-service with --listen 127.0.0.1:0.
# service_address LOG PID: prints the address the service announced in LOG once it is
# there; fails when the service ended first or did not announce itself within 10 seconds.
service_address() {
    for _ in $(seq 1 200); do
        address=$(sed -n 's/^listening on \(http[^ ]*\).*/\1/p' "$1" 2>/dev/null | head -n 1)
        if [ -n "$address" ]; then
            echo "$address"
            return 0
        fi
        kill -0 "$2" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
