export function ToastNotification({ message }: { message: string }) {
  return (
    <div className="toast-notification" role="status">
      {message}
    </div>
  );
}
